#include "platform/dotmatrix/PageRenderer.h"

#include "platform/dotmatrix/Pc850.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace vx::dotmatrix {

namespace {

// Glyphs are drawn from a large reference size and scaled to the cell, so a
// character takes exactly one cell of its pitch at any zoom.
constexpr int kReferencePixels = 100;
// Character height as a share of a 1/6-inch line (about 10 points).
constexpr double kGlyphHeightInches = 0.14;

}  // namespace

PageRenderer::PageRenderer(const PageSetup& setup) : setup_(setup) {
    baseFont_ = QFont(QStringLiteral("DejaVu Sans Mono"));
    baseFont_.setStyleHint(QFont::Monospace);
    baseFont_.setFixedPitch(true);
    baseFont_.setPixelSize(kReferencePixels);
    baseFont_.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(baseFont_);
    referenceAdvance_ = metrics.horizontalAdvance(QLatin1Char('M'));
}

QSizeF PageRenderer::sheetInches(const Page& page) const {
    int lines = setup_.lines;
    for (const PlacedItem& item : page.items) lines = std::max(lines, item.line);
    return {setup_.formWidthInches(), lines * setup_.lineHeightInches()};
}

void PageRenderer::render(QPainter& painter, const Page& page, double unitsPerInch) const {
    const QSizeF sheet = sheetInches(page);
    const QRectF paper(0, 0, sheet.width() * unitsPerInch, sheet.height() * unitsPerInch);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(paper, Qt::white);
    // Perforations between forms when items run past the form's length.
    painter.setPen(QPen(QColor(170, 170, 170), 0, Qt::DashLine));
    const double formHeight = setup_.formHeightInches() * unitsPerInch;
    for (double y = formHeight; y < paper.height() - 0.5; y += formHeight)
        painter.drawLine(QPointF(0, y), QPointF(paper.width(), y));
    painter.setPen(Qt::black);
    for (const PlacedItem& item : page.items) drawItem(painter, item, unitsPerInch);
    painter.restore();
}

void PageRenderer::drawItem(QPainter& painter, const PlacedItem& item, double unitsPerInch) const {
    const ResolvedStyle style = setup_.resolve(item.style);
    QFont font = baseFont_;
    font.setBold(style.flags.has(FontFlag::Bold));
    font.setItalic(style.flags.has(FontFlag::Italic));
    font.setUnderline(style.flags.has(FontFlag::Underline));

    const double lineHeight = setup_.lineHeightInches() * unitsPerInch;
    const double cell = unitsPerInch / printedCharactersPerInch(style.pitch);
    const double glyphHeight = std::min(kGlyphHeightInches * unitsPerInch, 0.84 * lineHeight);
    const double scaleY = glyphHeight / kReferencePixels;
    const double scaleX = cell / referenceAdvance_;
    const double x = (item.column - 1) * setup_.cellWidthInches() * unitsPerInch;
    // The baseline low in the line leaves room above for capitals and accents.
    const double baseline = (item.line - 1 + 0.78) * lineHeight;

    painter.save();
    painter.translate(x, baseline);
    painter.scale(scaleX, scaleY);
    painter.setFont(font);
    painter.drawText(QPointF(0, 0), printableText(item.text));
    painter.restore();
}

}  // namespace vx::dotmatrix
