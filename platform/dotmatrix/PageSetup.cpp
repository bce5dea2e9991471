/*
 * Maps the component's font-size property to a printer pitch, rejects a set-up whose column or
 * line count cannot be printed, and fills the unset parts of a style with the set-up's defaults.
 */
#include "platform/dotmatrix/PageSetup.h"

#include "platform/Exception.h"

namespace vx::dotmatrix {

Pitch pitchOf(FontSize size) {
    switch (size) {
    case FontSize::S05cpp: return Pitch::P5;
    case FontSize::S10cpp: return Pitch::P10;
    case FontSize::S12cpp: return Pitch::P12;
    case FontSize::S15cpp: return Pitch::P15;
    case FontSize::S17cpp: return Pitch::P17;
    case FontSize::S20cpp: return Pitch::P20;
    }
    // Reached only for a value that is none of the enumerators; it falls back to 10 cpi, the pitch
    // of the default FontSize::S10cpp.
    return Pitch::P10;
}

void PageSetup::validate() const {
    if (columns < 1 || columns > kMaxColumns)
        throw Exception(QStringLiteral("TamanhoQteColunas inválido: %1 (aceita de 1 a %2).")
                            .arg(columns)
                            .arg(kMaxColumns));
    // The line limit depends on the spacing: 22 inches give 132 lines at 6 per inch and 176 at 8
    // per inch.
    const int maxLines = kMaxFormInches * linesPerInch();
    if (lines < 1 || lines > maxLines)
        throw Exception(QStringLiteral("TamanhoQteLinhas inválido: %1 (aceita de 1 a %2 com %3 linhas por polegada).")
                            .arg(lines)
                            .arg(maxLines)
                            .arg(linesPerInch()));
}

ResolvedStyle PageSetup::resolve(const Style& style) const {
    // A default style takes both pitch and flags from the set-up; otherwise only a missing pitch
    // is filled in and the style's own flags are kept.
    if (style.isDefault()) return {defaultPitch(), defaultFlags};
    return {style.pitch().value_or(defaultPitch()), style.flags()};
}

}  // namespace vx::dotmatrix
