/*
 * Maps the font families a report was designed with to families installed here, and builds QFonts
 * sized in pixels at the report's resolution. installedFamily first swaps a known design family
 * for its metric-compatible replacement, then falls back to DejaVu Sans when the result is not
 * installed. FontCache keys on every field of a spec, so equal specs share one QFont.
 */
#include "platform/report/Fonts.h"

#include <QFontDatabase>

#include <cmath>

namespace vx::report {

namespace {

struct FamilyMap {
    const char* design;
    const char* installed;
};

// Metric-compatible families: text keeps the width it had in the design.
constexpr FamilyMap kFamilies[] = {
    {"MS Sans Serif", "Liberation Sans"}, {"Microsoft Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},         {"Tahoma", "Liberation Sans"},
    {"Verdana", "Liberation Sans"},       {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"}, {"MS Serif", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},   {"Courier", "Liberation Mono"},
};

bool installed(const QString& family) { return QFontDatabase::families().contains(family, Qt::CaseInsensitive); }

}  // namespace

QString installedFamily(const QString& designFamily) {
    QString family = designFamily;
    for (const FamilyMap& m : kFamilies)
        if (designFamily.compare(QLatin1String(m.design), Qt::CaseInsensitive) == 0) family = QLatin1String(m.installed);
    if (installed(family)) return family;
    // Never a box glyph: a family that is surely there.
    return QStringLiteral("DejaVu Sans");
}

QFont reportFont(const FontSpec& spec) {
    QFont f(installedFamily(spec.family));
    // Pixels are points × kDpi / 72, rounded; the floor of 1 keeps very small sizes a valid pixel
    // size.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.pointSize * kDpi / 72.0))));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

}  // namespace vx::report

namespace vx::report {

QString FontCache::keyOf(const FontSpec& s) {
    // Bold Arial at size 10 gives "Arial|10|b--". Every field is in the key, so specs differing
    // only in underline get separate fonts.
    return s.family + QLatin1Char('|') + QString::number(s.pointSize) + QLatin1Char('|') +
           QLatin1Char(s.bold ? 'b' : '-') + QLatin1Char(s.italic ? 'i' : '-') + QLatin1Char(s.underline ? 'u' : '-');
}

const QFont& FontCache::font(const FontSpec& spec) {
    const QString key = keyOf(spec);
    auto it = fonts_.find(key);
    // A font is built only on a miss; later calls with an equal spec return the stored one.
    if (it == fonts_.end()) it = fonts_.emplace(key, reportFont(spec)).first;
    return it->second;
}

}  // namespace vx::report
