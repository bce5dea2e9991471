/*
 * Offers the rows of a list dataset in a combo box: each item is a row, its text is one field, and
 * its value is the row's key field. A FieldLink ties the box to a field of another dataset.
 * Picking an item, or typing the start of its text, writes the key into that field. When the field
 * changes, refresh chooses the row whose key matches. The flag refreshing_ marks choices made by
 * code, so they are not written back.
 */
#include "platform/ui/DBLookupComboBox.h"

#include "platform/ui/DataSetModel.h"

#include <QApplication>
#include <QKeyEvent>

namespace vx::ui {

bool sameKey(const vx::db::Variant& a, const vx::db::Variant& b) {
    // A null never matches, not even another null, so a null field chooses no item.
    if (a.isNull() || b.isNull()) return false;
    using K = vx::db::Variant::Kind;
    if (a.kind() == K::Number && b.kind() == K::Number) return a.number() == b.number();
    if (a.kind() == K::Number || b.kind() == K::Number) {
        // A number against text: equal when the text is that number.
        double n = 0;
        const vx::db::Variant& text = a.kind() == K::Number ? b : a;
        const double number = a.kind() == K::Number ? a.number() : b.number();
        // 42 against the text "42" is equal when parseNumber reads the text as 42; text that does
        // not parse never matches.
        return vx::db::parseNumber(text.toString(), n) && n == number;
    }
    // Any other pair compares as text, exactly, so case counts.
    return a.toString() == b.toString();
}

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent), link_(this) {
    link_.onDataChange = [this] { refresh(); };
    // activated fires only for the user's choice, not for setCurrentIndex.
    connect(this, &QComboBox::activated, this, [this](int) { writeChosen(); });
}

void DBLookupComboBox::writeChosen() {
    // Choices made by refresh or setListSource are not written back into the field.
    if (refreshing_ || !link_.field()) return;
    const vx::db::Variant key = keyValue();
    // When the field refuses the key, the box goes back to the value the field holds.
    if (!link_.write([&](vx::db::Field& f) { f.setValue(key); })) refresh();
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // An editable box, keys that type nothing and shortcut keys keep QComboBox's own handling.
    if (isEditable() || text.isEmpty() || !text.at(0).isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // QComboBox searches from the first column when no item is chosen: the
    // list's key (a user name, a number), not the text it shows.
    const bool goingOn = typedClock_.isValid() && typedClock_.elapsed() < QApplication::keyboardInputInterval();
    // Keys typed within the interval add up: "s" then "m" searches for "sm".
    typed_ = goingOn ? typed_ + text : text;
    typedClock_.start();
    const int rows = model()->rowCount();
    // A new search starts after the chosen item, so that one key pressed again goes through its items.
    const int from = currentIndex() < 0 ? 0 : (goingOn ? currentIndex() : currentIndex() + 1);
    // `from % rows` turns a start past the last row into row 0; MatchWrap goes on from the top.
    const QModelIndexList hit = rows > 0 ? model()->match(model()->index(from % rows, modelColumn()), Qt::DisplayRole,
                                                          typed_, 1, Qt::MatchStartsWith | Qt::MatchWrap)
                                         : QModelIndexList();
    event->accept();
    // When the match is the item already chosen, nothing changes and nothing is written.
    if (hit.isEmpty() || hit.first().row() == currentIndex()) return;
    setCurrentIndex(hit.first().row());
    writeChosen();
}

void DBLookupComboBox::setListSource(vx::db::Query& list, const QString& keyField, const QString& listField) {
    list_ = &list;
    keyField_ = keyField;
    list.fieldByName(keyField);  // both fields must exist
    const int text = list.fieldByName(listField).index();
    // Setting the model and clearing the choice are code choices, so they are not written into the
    // field.
    refreshing_ = true;
    setModel(&DataSetModel::of(list));
    setModelColumn(text);
    setCurrentIndex(-1);
    refreshing_ = false;
    // Chooses the row matching the bound field's value as soon as the list is in place.
    refresh();
}

int DBLookupComboBox::keyColumn() const {
    const vx::db::Field* f = list_ && list_->active() ? list_->findField(keyField_) : nullptr;
    return f ? f->index() : -1;
}

vx::db::Variant DBLookupComboBox::keyValue() const {
    const int i = currentIndex(), k = keyColumn();
    // An item's index is its record's row. The result is null when nothing is chosen, the key
    // field is unknown, or the index is past the records.
    return i >= 0 && k >= 0 && i < list_->recordCount() ? list_->valueAt(i, k) : vx::db::Variant();
}

void DBLookupComboBox::setKeyValue(const vx::db::Variant& key) {
    const int k = keyColumn();
    int found = -1;
    // The first matching row wins; with no match, found stays -1 and the box shows no choice.
    for (int r = 0; k >= 0 && r < list_->recordCount() && found < 0; ++r)
        if (sameKey(list_->valueAt(r, k), key)) found = r;
    refreshing_ = true;
    setCurrentIndex(found);
    refreshing_ = false;
}

void DBLookupComboBox::refresh() {
    const vx::db::Field* f = link_.field();
    if (!f) return;
    setKeyValue(f->value());
    // The box is enabled only while the bound field can be modified.
    setEnabled(link_.canModify());
}

}  // namespace vx::ui
