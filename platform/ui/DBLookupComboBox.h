#pragma once
// A combo box whose items come from a dataset: it shows one field and keeps
// the key field of the chosen row.

#include "platform/db/Query.h"

#include <QComboBox>

namespace vx::ui {

class DBLookupComboBox : public QComboBox {
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    // Fills the items from the open dataset.
    void setListSource(vx::db::Query& list, const QString& keyField, const QString& listField);
    const QString& keyField() const { return keyField_; }
    // The key of the chosen item (null when none).
    vx::db::Variant keyValue() const;
    void setKeyValue(const vx::db::Variant& key);

private:
    QString keyField_;
    std::vector<vx::db::Variant> keys_;
};

}  // namespace vx::ui
