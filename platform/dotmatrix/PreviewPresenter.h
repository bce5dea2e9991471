#pragma once
// The print preview of a closed job, behind an interface: the component shows
// the real modal dialog; batch runs and tests put their own presenter in its
// place to take the page model without a dialog.

#include "platform/dotmatrix/PageModel.h"

#include <functional>
#include <memory>

class QWidget;

namespace vx::dotmatrix {

struct PreviewRequest {
    std::shared_ptr<const PageModel> job;
    QString title;                // the window's title
    bool canPrint = true;         // offer the print button
    QWidget* owner = nullptr;     // window the preview is modal to
    std::function<void()> print;  // sends the job to the printer; throws vx::Exception on failure
    // Sends the job to a printer the user picked: a spooler queue, a port or
    // device path, or (empty) the system's default queue; throws as print does.
    std::function<void(const QString& printer)> printTo;
    QString formKey;  // names the form, for the printer remembered for it
};

class PreviewPresenter {
public:
    virtual ~PreviewPresenter() = default;
    // Shows the job and returns when the user has closed the preview.
    virtual void present(const PreviewRequest& request) = 0;
};

// The modal preview dialog; needs a QApplication.
class DialogPreviewPresenter final : public PreviewPresenter {
public:
    void present(const PreviewRequest& request) override;
};

}  // namespace vx::dotmatrix
