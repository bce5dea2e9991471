#pragma once
// Fonts of report designs: the Windows families they name map to installed
// metric-compatible families (Liberation), sized in design pixels so that a
// painter scaled to any device keeps the design's proportions.

#include "platform/report/Report.h"

#include <QFont>

namespace vx::report {

// The installed family for a design family ("Arial" -> "Liberation Sans").
QString installedFamily(const QString& designFamily);
// The Qt font of a design font, its size in design pixels (points at 96 per inch).
QFont reportFont(const FontSpec& spec);

}  // namespace vx::report

#include <map>

namespace vx::report {

// Qt fonts of design fonts, made once per distinct font.
class FontCache {
public:
    const QFont& font(const FontSpec& spec);
    static QString keyOf(const FontSpec& spec);

private:
    std::map<QString, QFont> fonts_;
};

}  // namespace vx::report
