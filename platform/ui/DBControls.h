#pragma once
// Data-bound controls of a form: each shows one field of the current row of
// a data source's dataset (through the dataset's shared model) and writes
// what the user types back into it, putting the dataset into edit first.
// A value the field refuses reaches the application's handler and the
// control keeps the text; what a control holds is written before every post.

#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DataSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>

#include <functional>

namespace vx::ui {

// The link of one control to one field.
class FieldLink : public QObject {
    Q_OBJECT

public:
    explicit FieldLink(QObject* control);

    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return source_; }
    void setDataField(const QString& name);
    const QString& dataField() const { return fieldName_; }

    vx::db::Query* dataSet() const { return source_ ? source_->dataSet() : nullptr; }
    vx::db::Field* field() const;  // null when unbound, closed or unknown
    bool canModify() const;
    // Puts the dataset into edit (inserting into an empty one) and runs
    // `assign`; a failure reaches the application's handler and gives false.
    bool write(const std::function<void(vx::db::Field&)>& assign);

    std::function<void()> onDataChange;    // show the field afresh
    std::function<void()> onUpdateRecord;  // write what the control holds

private:
    void bind();
    void changed() {
        if (onDataChange) onDataChange();
    }

    QPointer<DataSource> source_;
    QPointer<DataSetModel> model_;
    QString fieldName_;
    std::vector<QMetaObject::Connection> connections_;
    QMetaObject::Connection sourceChanged_;
};

enum class CharCase { Normal, Upper };

// A one-line edit of a field: the display format while it is not being
// edited, the plain text form while it is. A numeric field takes only what a
// number can hold: digits, a leading minus and, where the field has
// decimals, the decimal separator.
class DBEdit : public QLineEdit {
public:
    explicit DBEdit(QWidget* parent = nullptr);
    void setDataSource(DataSource* ds) { link_.setDataSource(ds); }
    void setDataField(const QString& name) { link_.setDataField(name); }
    FieldLink& link() { return link_; }
    void setCharCase(CharCase c) { charCase_ = c; }
    CharCase charCase() const { return charCase_; }
    // Writes the typed text into the field now (also done on leaving and before a post).
    bool updateRecord();
    // The exit handler: runs when the edit loses the focus, once its text is in the field.
    std::function<void(QObject* Sender)> OnExit;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    virtual QString shownText(const vx::db::Field& f, bool editing) const;
    // The decimals a numeric field takes as typed; -1: any number of them.
    virtual int decimalPlaces(const vx::db::Field& f) const;
    void refresh();

private:
    // What may be typed for the field `f` (null: anything).
    void applyInputRule(const vx::db::Field* f);

    FieldLink link_;
    QRegularExpressionValidator* numeric_;
    CharCase charCase_ = CharCase::Normal;
    bool modified_ = false;
};

// A money edit: the value with a fixed number of decimal places and the
// locale's thousands separator.
class DBCurrencyEdit : public DBEdit {
public:
    explicit DBCurrencyEdit(QWidget* parent = nullptr);
    void setDecimalPlaces(int places) {
        places_ = places;
        refresh();
    }
    int decimalPlaces() const { return places_; }

protected:
    QString shownText(const vx::db::Field& f, bool editing) const override;
    int decimalPlaces(const vx::db::Field&) const override { return places_; }

private:
    int places_ = 2;
};

// A check box whose field holds one value when ticked and another when not.
class DBCheckBox : public QCheckBox {
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    void setDataSource(DataSource* ds) { link_.setDataSource(ds); }
    void setDataField(const QString& name) { link_.setDataField(name); }
    void setValueChecked(const QString& v) { checked_ = v; }
    void setValueUnchecked(const QString& v) { unchecked_ = v; }
    FieldLink& link() { return link_; }

private:
    void refresh();
    FieldLink link_;
    QString checked_ = QStringLiteral("1"), unchecked_ = QStringLiteral("0");
    bool refreshing_ = false;
};

// A multi-line text of a field.
class DBMemo : public QPlainTextEdit {
public:
    explicit DBMemo(QWidget* parent = nullptr);
    void setDataSource(DataSource* ds) { link_.setDataSource(ds); }
    void setDataField(const QString& name) { link_.setDataField(name); }
    FieldLink& link() { return link_; }
    bool updateRecord();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void refresh();
    FieldLink link_;
    bool modified_ = false;
    bool refreshing_ = false;
};

// Writes into its field what the data-aware control `focused` holds but has
// not written yet (text typed since it took the focus): a form that closes or
// saves while the cursor is still in the field sees the change. True when
// there was nothing to write or the field took it; a refusal has reached the
// application's handler and the control keeps the text.
bool writePendingInput(QWidget* focused);

}  // namespace vx::ui
