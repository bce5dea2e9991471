#include "platform/ui/DBLookupComboBox.h"

namespace vx::ui {

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent) {}

void DBLookupComboBox::setListSource(vx::db::Query& list, const QString& keyField, const QString& listField) {
    clear();
    keys_.clear();
    keyField_ = keyField;
    const int key = list.fieldByName(keyField).index();
    const int text = list.fieldByName(listField).index();
    for (int r = 0; r < list.recordCount(); ++r) {
        keys_.push_back(list.valueAt(r, key));
        addItem(list.textAt(r, text));
    }
}

vx::db::Variant DBLookupComboBox::keyValue() const {
    const int i = currentIndex();
    return i >= 0 && i < static_cast<int>(keys_.size()) ? keys_[static_cast<std::size_t>(i)] : vx::db::Variant();
}

void DBLookupComboBox::setKeyValue(const vx::db::Variant& key) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (!keys_[i].isNull() && !key.isNull() && keys_[i].toDouble() == key.toDouble()) {
            setCurrentIndex(static_cast<int>(i));
            return;
        }
    }
    setCurrentIndex(-1);
}

}  // namespace vx::ui
