#pragma once
// The placed items of a job as a tab-separated listing (UTF-8), used to check
// and compare layouts: a header line "page	line	column	style	text", then
// one line per item by page, line and column. Tab, CR, LF and backslash inside
// a text are written as \t, \r, \n and \\.

#include "platform/dotmatrix/PageModel.h"

#include <QByteArray>

namespace vx::dotmatrix {

QByteArray itemsTsv(const PageModel& job);

}  // namespace vx::dotmatrix
