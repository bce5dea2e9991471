#pragma once
// The pages of a job as a PDF, drawn as the preview draws them: one PDF page
// per form, the size of the form.

#include "platform/dotmatrix/PageModel.h"

class QIODevice;

namespace vx::dotmatrix {

// Needs a QGuiApplication (offscreen will do). Throws vx::Exception when the
// device or file cannot be written.
void writePdf(const PageModel& job, QIODevice& device);
void writePdf(const PageModel& job, const QString& path);

}  // namespace vx::dotmatrix
