#include "platform/dotmatrix/PageModel.h"

#include "platform/dotmatrix/RightAlignment.h"

#include <algorithm>

namespace vx::dotmatrix {

namespace {

// Texts from the database are almost always composed already; skip the
// normaliser for plain text below the first combining mark. The result is
// always a copy of its own: a literal of the module that placed it would
// vanish with the module, and the closed job outlives it on the host's component.
QString composed(const QString& text) {
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300; });
    if (!plain) return text.normalized(QString::NormalizationForm_C);
    // Heap texts are shared; only text without a heap block of its own (a literal) is copied.
    return text.data_ptr().isMutable() ? text : QString(text.constData(), text.size());
}

}  // namespace

int PageModel::itemCount() const {
    int count = 0;
    for (const Page& page : pages) count += static_cast<int>(page.items.size());
    return count;
}

int printedLength(QStringView text) {
    int length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ++length;
    }
    return length;
}

QString leadingCharacters(const QString& text, int count) {
    qsizetype i = 0;
    for (int taken = 0; taken < count && i < text.size(); ++taken) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ++i;
    }
    return text.left(i);
}

JobComposer::JobComposer(const PageSetup& setup, const QString& title) {
    setup.validate();
    model_.setup = setup;
    model_.title = title;
    model_.pages.emplace_back();
}

bool JobComposer::accepts(int line, int column, const QString& text) const {
    return !text.isEmpty() && line >= 1 && line <= kMaxItemLine && column >= 1 && column <= model_.setup.columns;
}

int charactersThatFit(const PageSetup& setup, int column, const Style& style) {
    // A character of a pitch takes default-cpi / pitch-cpi cells of the grid.
    const int cells = setup.columns - column + 1;
    if (cells <= 0) return 0;
    const int pitchCpi = nominalCharactersPerInch(setup.resolve(style).pitch);
    return cells * pitchCpi / nominalCharactersPerInch(setup.defaultPitch());
}

void JobComposer::place(int line, int column, const QString& text, const Style& style) {
    if (!accepts(line, column, text)) return;
    add(line, column, composed(text), style);
}

void JobComposer::placeRightAligned(int line, int column, const QString& text, const Style& style) {
    if (!accepts(line, column, text)) return;
    QString normal = composed(text);
    const int start = rightAlignedStart(column, printedLength(normal), style, model_.setup.defaultSize);
    add(line, start, std::move(normal), style);
}

void JobComposer::add(int line, int column, QString&& text, const Style& style) {
    // What runs past the form's last column is dropped here, so the preview,
    // the PDF and the printer's bytes all end at the form's edge: a printer
    // would wrap it onto the next line and shift everything printed below.
    const int fit = charactersThatFit(model_.setup, column, style);
    // A text has at most as many printed characters as code units.
    if (text.size() > fit && printedLength(text) > fit) text = leadingCharacters(text, fit);
    if (text.isEmpty()) return;
    model_.pages.back().items.push_back(PlacedItem{line, column, style, std::move(text)});
}

void JobComposer::newPage() {
    // Forms of a batch look alike: room for as many items as the last one had.
    const std::size_t previous = model_.pages.back().items.size();
    model_.pages.emplace_back();
    model_.pages.back().items.reserve(previous);
}

PageModel JobComposer::finish() && {
    const auto byLineAndColumn = [](const PlacedItem& a, const PlacedItem& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    };
    for (Page& page : model_.pages) {
        if (!std::is_sorted(page.items.begin(), page.items.end(), byLineAndColumn))
            std::stable_sort(page.items.begin(), page.items.end(), byLineAndColumn);
    }
    return std::move(model_);
}

}  // namespace vx::dotmatrix
