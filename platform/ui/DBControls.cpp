/*
 * Binds line edits, currency edits, check boxes and memos to one field of a data set. Each control
 * owns a FieldLink that follows its DataSource's data set through that set's DataSetModel and
 * calls changed() when the current row, the state, a reset or the current row's data changes. The
 * link also runs the control's onUpdateRecord hook when the model asks for pending input. Edits
 * and memos keep typed text under a modified_ flag, so refresh leaves it alone until it is written
 * through FieldLink::write. writePendingInput flushes whichever of them has focus.
 */
#include "platform/ui/DBControls.h"

#include "platform/ui/Application.h"

namespace vx::ui {

// --- link -------------------------------------------------------------------------

FieldLink::FieldLink(QObject* control) : QObject(control) {}

void FieldLink::setDataSource(DataSource* ds) {
    // The old connection goes first, so a source set earlier no longer rebinds this link when its
    // data set changes.
    disconnect(sourceChanged_);
    source_ = ds;
    if (ds) sourceChanged_ = connect(ds, &DataSource::dataSetChanged, this, [this] { bind(); });
    bind();
}

void FieldLink::setDataField(const QString& name) {
    fieldName_ = name;
    changed();
}

// Every earlier model connection is dropped before binding anew, so a link never answers two
// models at once.
void FieldLink::bind() {
    for (const auto& c : connections_) disconnect(c);
    connections_.clear();
    vx::db::Query* q = dataSet();
    model_ = q ? &DataSetModel::of(*q) : nullptr;
    if (model_) {
        DataSetModel* m = model_;
        connections_.push_back(connect(m, &DataSetModel::currentRowChanged, this, [this] { changed(); }));
        connections_.push_back(connect(m, &QAbstractItemModel::modelReset, this, [this] { changed(); }));
        connections_.push_back(connect(m, &DataSetModel::stateChanged, this, [this] { changed(); }));
        connections_.push_back(connect(m, &QAbstractItemModel::dataChanged, this,
                                       [this](const QModelIndex& tl, const QModelIndex& br) {
                                           // Only a change that covers the current row matters:
                                           // top 3, bottom 5 and current row 4 calls changed(),
                                           // but current row 6 is ignored.
                                           const int row = model_ ? model_->currentRow() : -1;
                                           if (row >= tl.row() && row <= br.row()) changed();
                                       }));
        // The handler holds a guarded pointer and the model it was made for. It does nothing once
        // the link is destroyed or has been rebound to another model.
        m->addUpdateRecordHandler(this, [link = QPointer<FieldLink>(this), m] {
            if (link && link->onUpdateRecord && link->model_ == m) link->onUpdateRecord();
        });
    }
    changed();
}

vx::db::Field* FieldLink::field() const {
    vx::db::Query* q = dataSet();
    // Null when there is no data set, it is inactive, or no field name is set.
    return q && q->active() && !fieldName_.isEmpty() ? q->findField(fieldName_) : nullptr;
}

bool FieldLink::canModify() const {
    const vx::db::Field* f = field();
    return f && f->canModify();
}

bool FieldLink::write(const std::function<void(vx::db::Field&)>& assign) {
    // A failure goes to routeCurrentException, and the result is then false.
    return guardedCall([&] {
        vx::db::Query* q = dataSet();
        vx::db::Field* f = field();
        if (!q || !f) return;
        // A data set that is only browsing is put into edit state before the field is assigned.
        if (q->state() == vx::db::DataSetState::Browse) q->edit();
        assign(*q->findField(fieldName_));
    });
}

// --- edit -------------------------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent), link_(this), numeric_(new QRegularExpressionValidator(this)) {  // Qt parent ownership
    link_.onDataChange = [this] { refresh(); };
    link_.onUpdateRecord = [this] {
        // A refusal here must stop the post: it propagates to the poster.
        if (!modified_) return;
        vx::db::Field* f = link_.field();
        if (!f) return;
        const QString typed = text();
        // The flag is cleared before assigning, so a refresh during the assignment shows the
        // stored value. On refusal the flag and the typed text are put back before the exception
        // goes on to the poster.
        modified_ = false;
        try {
            f->setAsString(typed);
        } catch (...) {
            modified_ = true;
            setText(typed);
            throw;
        }
    };
    connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // Upper-casing replaces the whole text, so the cursor position is saved and put back.
        if (charCase_ == CharCase::Upper && typed != typed.toUpper()) {
            const int at = cursorPosition();
            setText(typed.toUpper());
            setCursorPosition(at);
        }
        modified_ = true;
    });
    connect(this, &QLineEdit::returnPressed, this, [this] { updateRecord(); });
}

bool DBEdit::updateRecord() {
    // With nothing typed there is nothing to write, and the call succeeds.
    if (!modified_) return true;
    const QString typed = text();
    modified_ = false;
    const bool ok = link_.write([&](vx::db::Field& f) { f.setAsString(typed); });
    // After a refused write the user's text stays, and so does the pending flag, so they can
    // correct it.
    if (!ok) {
        modified_ = true;
        setText(typed);
    }
    return ok;
}

QString DBEdit::shownText(const vx::db::Field& f, bool editing) const { return editing ? f.asString() : f.displayText(); }

// Returns -1 for any number of decimals. For example, "#,##0.00" gives 2, "0" gives 0, and an
// empty format gives -1. Counting stops at the first character after the point that is neither 0
// nor #.
int DBEdit::decimalPlaces(const vx::db::Field& f) const {
    if (f.dataType() == vx::db::FieldType::Integer) return 0;
    // A display format tells how many decimals the field shows ("0", "#,##0.00").
    const QString format = f.displayFormat();
    if (format.isEmpty()) return -1;
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    if (point < 0) return 0;
    int places = 0;
    for (qsizetype i = point + 1; i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#')); ++i)
        ++places;
    return places;
}

void DBEdit::applyInputRule(const vx::db::Field* f) {
    using vx::db::FieldType;
    const bool number =
        f && (f->dataType() == FieldType::Float || f->dataType() == FieldType::Integer || f->dataType() == FieldType::Currency);
    if (!number) {
        if (validator()) setValidator(nullptr);
        return;
    }
    const int places = decimalPlaces(*f);
    // With 2 places and "." as separator, the pattern becomes -?\d*(\.\d{0,2})?. With 0 places it
    // stays a signed whole number.
    QString pattern = QStringLiteral("-?\\d*");
    if (places != 0) {
        const QString separator = QRegularExpression::escape(vx::db::FormatSettings::current().decimalSeparator);
        const QString decimals = places < 0 ? QStringLiteral("\\d*") : QStringLiteral("\\d{0,%1}").arg(places);
        pattern += QStringLiteral("(") + separator + decimals + QStringLiteral(")?");
    }
    // The validator is only replaced when the pattern differs, so an unchanged rule is not reset
    // on every refresh.
    if (numeric_->regularExpression().pattern() != pattern) numeric_->setRegularExpression(QRegularExpression(pattern));
    if (validator() != numeric_) setValidator(numeric_);
}

void DBEdit::refresh() {
    // Typed text that has not been written yet is never overwritten by the stored value.
    if (modified_) return;
    const vx::db::Field* f = link_.field();
    applyInputRule(f);
    // While focused, the edit shows the editable text; otherwise it shows the field's display
    // text.
    setText(f ? shownText(*f, hasFocus()) : QString());
    setReadOnly(!link_.canModify());
    // A length limit applies only to string fields with a positive size.
    if (f && f->dataType() == vx::db::FieldType::String && f->size() > 0) setMaxLength(f->size());
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    refresh();
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The pending text is written first, then refresh shows what was stored. OnExit runs last, and
    // a failure in it is routed rather than thrown from the focus event.
    updateRecord();
    refresh();
    if (OnExit) guardedCall([this] { OnExit(this); });
}

DBCurrencyEdit::DBCurrencyEdit(QWidget* parent) : DBEdit(parent) { setAlignment(Qt::AlignRight | Qt::AlignVCenter); }

QString DBCurrencyEdit::shownText(const vx::db::Field& f, bool editing) const {
    if (f.isNull()) return {};
    // While editing, the number shows places_ decimals without grouping. Otherwise it is shown
    // with thousands grouping.
    if (editing) return vx::db::formatFloat(QStringLiteral("0.") + QString(places_, QLatin1Char('0')), f.asFloat());
    return vx::db::formatFloat(QStringLiteral("#,##0.") + QString(places_, QLatin1Char('0')), f.asFloat());
}

// --- check box ----------------------------------------------------------------------------

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent), link_(this) {
    link_.onDataChange = [this] { refresh(); };
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        // setChecked inside refresh also emits toggled, and this guard keeps that from writing
        // back.
        if (refreshing_) return;
        // After a failed write, refresh puts the box back to the stored value.
        if (!link_.write([&](vx::db::Field& f) { f.setAsString(on ? checked_ : unchecked_); })) refresh();
    });
}

void DBCheckBox::refresh() {
    refreshing_ = true;
    const vx::db::Field* f = link_.field();
    // The box is checked only when the field's text equals checked_ exactly. Any other value, or
    // no field, shows it unchecked.
    setChecked(f && f->asString() == checked_);
    setEnabled(link_.canModify());
    refreshing_ = false;
}

// --- memo ---------------------------------------------------------------------------------

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), link_(this) {
    link_.onDataChange = [this] { refresh(); };
    link_.onUpdateRecord = [this] {
        if (!modified_) return;
        if (vx::db::Field* f = link_.field()) {
            modified_ = false;
            f->setAsString(toPlainText());
        }
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Text set by refresh is not user input, so it does not mark the memo modified.
        if (!refreshing_) modified_ = true;
    });
}

bool DBMemo::updateRecord() {
    if (!modified_) return true;
    const QString typed = toPlainText();
    modified_ = false;
    const bool ok = link_.write([&](vx::db::Field& f) { f.setAsString(typed); });
    if (!ok) modified_ = true;
    return ok;
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    updateRecord();
}

void DBMemo::refresh() {
    if (modified_) return;
    refreshing_ = true;
    const vx::db::Field* f = link_.field();
    setPlainText(f ? f->asString() : QString());
    setReadOnly(!link_.canModify());
    refreshing_ = false;
}

// --- pending input ---------------------------------------------------------------------------

bool writePendingInput(QWidget* focused) {
    // A focused widget that is not a data edit or memo has nothing pending, so the result is true.
    if (auto* edit = dynamic_cast<DBEdit*>(focused)) return edit->updateRecord();
    if (auto* memo = dynamic_cast<DBMemo*>(focused)) return memo->updateRecord();
    return true;
}

}  // namespace vx::ui
