/*
 * Renders a style as its code in the listings and maps pitches to characters per inch. The nominal
 * number serves codes and widths; the printed one is where the printer really puts characters.
 * Flags are appended in the fixed order B, I, U.
 */
#include "platform/dotmatrix/Style.h"

namespace vx::dotmatrix {

QString Style::code() const {
    QString text;
    if (!pitch_) {
        text = QStringLiteral("default");
    } else {
        text = QLatin1Char('P') + QString::number(nominalCharactersPerInch(*pitch_));
    }
    if (flags_.has(FontFlag::Bold)) text += QStringLiteral("+B");
    if (flags_.has(FontFlag::Italic)) text += QStringLiteral("+I");
    if (flags_.has(FontFlag::Underline)) text += QStringLiteral("+U");
    return text;
}

int nominalCharactersPerInch(Pitch pitch) {
    switch (pitch) {
    case Pitch::P5: return 5;
    case Pitch::P10: return 10;
    case Pitch::P12: return 12;
    case Pitch::P15: return 15;
    case Pitch::P17: return 17;
    case Pitch::P20: return 20;
    }
    // Reached only for a value outside the enumerators; it falls back to 10.
    return 10;
}

double printedCharactersPerInch(Pitch pitch) {
    // Condensed 10 cpi: the printer squeezes a 1/10-inch cell to 7/120 inch.
    if (pitch == Pitch::P17) return 120.0 / 7.0;
    return nominalCharactersPerInch(pitch);
}

}  // namespace vx::dotmatrix
