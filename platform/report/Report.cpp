/*
 * Implements the design's unit conversions, the band and element bookkeeping, and the data
 * lookups. Page sizes come from A4 millimetres in design pixels. Bands and elements are kept in
 * the order added and found by name, the first match winning. Field values are read through the
 * model's headers and display text, after rowCount has drawn every row out of a model that fetches
 * lazily.
 */
#include "platform/report/Report.h"

#include <algorithm>

namespace vx::report {

namespace {
constexpr double kA4WidthMm = 210.0;
constexpr double kA4HeightMm = 297.0;
// For example, 210 mm / 25.4 * 96 gives about 793.7 design pixels.
double mmToPx(double mm) { return mm / 25.4 * kDpi; }
}  // namespace

QSizeF PageSetup::paperPx() const {
    const QSizeF portrait(mmToPx(kA4WidthMm), mmToPx(kA4HeightMm));
    // Landscape swaps the sides: about 1122.5 wide by 793.7 high.
    return orientation == Orientation::Portrait ? portrait : portrait.transposed();
}

QMarginsF PageSetup::marginsPx() const {
    return {mmToPx(marginsMm.left()), mmToPx(marginsMm.top()), mmToPx(marginsMm.right()), mmToPx(marginsMm.bottom())};
}

Element& Band::add(ElementKind kind, const QString& name, const QRectF& geometry) {
    auto e = std::make_unique<Element>();
    e->kind = kind;
    e->name = name;
    e->geometry = geometry;
    // Memos and images keep their box; texts follow their text.
    e->autoSize = kind == ElementKind::Label || kind == ElementKind::DBText || kind == ElementKind::SysData;
    elements_.push_back(std::move(e));
    return *elements_.back();
}

Element* Band::element(const QString& name) {
    for (auto& e : elements_)
        if (e->name == name) return e.get();
    return nullptr;
}

void Band::remove(const QString& name) {
    // Removes every element with that name, not only the first; an unknown name changes nothing.
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(), [&](const auto& e) { return e->name == name; }),
                    elements_.end());
}

int Report::rowCount() const {
    if (!model_) return 0;
    // A report prints every row: a model that reads rows as views need them
    // reads the rest here (fetching adds rows, it changes none already shown).
    auto* source = const_cast<QAbstractItemModel*>(model_.data());
    // Ends when the model has nothing more to fetch or a fetch adds no rows, so a model that keeps
    // claiming more cannot loop forever.
    while (source->canFetchMore({})) {
        const int before = source->rowCount();
        source->fetchMore({});
        if (source->rowCount() == before) break;  // a failure was reported; print what is there
    }
    return model_->rowCount();
}

int Report::columnOf(const QString& fieldName) const {
    if (!model_ || fieldName.isEmpty()) return -1;
    const int n = model_->columnCount();
    // FieldNameRole is tried on all columns before DisplayRole, so a column whose field-name
    // header matches wins over an earlier column that matches only by its display header.
    for (const int role : {FieldNameRole, static_cast<int>(Qt::DisplayRole)}) {
        for (int c = 0; c < n; ++c) {
            const QVariant h = model_->headerData(c, Qt::Horizontal, role);
            if (h.isValid() && h.toString().compare(fieldName, Qt::CaseInsensitive) == 0) return c;
        }
    }
    return -1;
}

QString Report::fieldText(int row, const QString& fieldName) const {
    const int c = columnOf(fieldName);
    // Checking against rowCount first fetches any rows still unread, so a late row is never
    // reported as out of range.
    if (c < 0 || row < 0 || row >= rowCount()) return {};
    return model_->data(model_->index(row, c), Qt::DisplayRole).toString();
}

Band& Report::addBand(BandKind kind, const QString& name, double height) {
    bands_.push_back(std::make_unique<Band>(kind, name, height));
    return *bands_.back();
}

Band* Report::band(const QString& name) {
    for (auto& b : bands_)
        if (b->name() == name) return b.get();
    return nullptr;
}

Band* Report::bandOf(BandKind kind) {
    for (auto& b : bands_)
        if (b->kind() == kind && b->enabled) return b.get();
    return nullptr;
}

Element* Report::element(const QString& name) {
    for (auto& b : bands_)
        if (Element* e = b->element(name)) return e;
    return nullptr;
}

}  // namespace vx::report
