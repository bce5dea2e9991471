#pragma once
// The font the forms' pixel sizes were designed for (MS Sans Serif 8 pt, 11
// pixels high) in the installed family that stands in for it. A grid whose
// columns have designed widths shows its rows in it, so that those widths
// hold what they were made to hold.

#include "platform/report/Fonts.h"

#include <QFont>

namespace vx::framework {

inline QFont designFont() {
    QFont font(vx::report::installedFamily(QStringLiteral("MS Sans Serif")));
    font.setPixelSize(11);
    return font;
}

}  // namespace vx::framework
