#pragma once
// The page set-up of a print job: the form as a grid of character cells.
//
// Lines are counted from 1 at the top of the form, columns from 1 at the left;
// a column is one cell of the default pitch (1/17 inch at 17 cpi) and a line is
// one line-spacing step (1/6 or 1/8 inch).

#include "platform/dotmatrix/Style.h"

namespace vx::dotmatrix {

// Values of the component's properties, under the names the application uses.
enum class PrinterKind { Epson };                                   // Impressora
enum class PrintButton { Ativo, Inativo };                          // OpcoesPreview.BotaoImprimir
enum class LinesPerInch { Seis, Oito };                             // TamanhoQteLPP
enum class FontSize { S05cpp, S10cpp, S12cpp, S15cpp, S17cpp, S20cpp };  // FonteTamanhoPadrao

Pitch pitchOf(FontSize size);

// A style with the component's defaults filled in: what the printer uses.
struct ResolvedStyle {
    Pitch pitch = Pitch::P10;
    FontFlags flags;
    bool operator==(const ResolvedStyle&) const = default;
};

struct PageSetup {
    int lines = 66;    // form length in lines
    int columns = 80;  // cells per line
    LinesPerInch lineSpacing = LinesPerInch::Seis;
    FontSize defaultSize = FontSize::S10cpp;
    FontFlags defaultFlags;

    // Throws vx::Exception naming the property when the set-up cannot be printed.
    void validate() const;

    int linesPerInch() const { return lineSpacing == LinesPerInch::Oito ? 8 : 6; }
    Pitch defaultPitch() const { return pitchOf(defaultSize); }
    // Width of one grid cell and height of one line, in inches.
    double cellWidthInches() const { return 1.0 / nominalCharactersPerInch(defaultPitch()); }
    double lineHeightInches() const { return 1.0 / linesPerInch(); }
    double formWidthInches() const { return columns * cellWidthInches(); }
    double formHeightInches() const { return lines * lineHeightInches(); }

    ResolvedStyle resolve(const Style& style) const;
};

// Bounds the component accepts.
inline constexpr int kMaxItemLine = 999;
inline constexpr int kMaxColumns = 999;
// Longest form an Epson printer can be told about (ESC C NUL n).
inline constexpr int kMaxFormInches = 22;

}  // namespace vx::dotmatrix
