#pragma once
// A combo box whose items are the rows of a list dataset (its shared model):
// it shows one field and keeps the key field of the chosen row. Bound to a
// field of another dataset, choosing a row writes that row's key into it.

#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>

namespace vx::ui {

class DBLookupComboBox : public QComboBox {
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    // Shows the rows of the open dataset.
    void setListSource(vx::db::Query& list, const QString& keyField, const QString& listField);
    const QString& keyField() const { return keyField_; }
    // The key of the chosen item (null when none).
    vx::db::Variant keyValue() const;
    // Chooses the row whose key equals `key`: numbers compare as numbers,
    // anything else as text (user names, codes). No match chooses nothing.
    void setKeyValue(const vx::db::Variant& key);

    // The field that receives the chosen key.
    void setDataSource(DataSource* ds) { link_.setDataSource(ds); }
    void setDataField(const QString& name) { link_.setDataField(name); }
    FieldLink& link() { return link_; }

protected:
    // Typing chooses the first item whose shown text starts with what was typed.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    int keyColumn() const;
    // Writes the chosen item's key into the bound field.
    void writeChosen();

    QPointer<vx::db::Query> list_;
    QString keyField_;
    FieldLink link_;
    bool refreshing_ = false;
    QString typed_;  // what was typed within the keyboard input interval
    QElapsedTimer typedClock_;
};

// Whether two key values are the same key.
bool sameKey(const vx::db::Variant& a, const vx::db::Variant& b);

}  // namespace vx::ui
