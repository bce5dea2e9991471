/*
 * Runs the one-row pick of the sales-team screens. Open wraps the caller's statement with an
 * optional first sort, drops one row-id entry from the field list, and records whether a row was
 * confirmed. B_LocalizaClick searches and confirms at once when exactly one row comes back.
 * afterQueryOpen hides row-id columns after each open.
 */
#include "framework/C_PesquisaGlobal5.h"

#include "platform/ui/HourglassCursor.h"

namespace vx::framework {

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : FieldSearchLookup(parent, QStringLiteral("F_PesquisaGlobal5"),
                        {{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}, true, true}) {
    resize(560, 380);
}

vx::db::Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                         pgStyle Style, const QString& OrderField) {
    // Both flags are reset on each call, so neither showEvent's focus choice nor rowConfirmed
    // carries over from an earlier Open.
    wordSearchMode_ = false;
    rowConfirmed_ = false;
    openStatement(lookup::wrappedStatement(SQL, OrderField));
    const bool words = Style == pgStyle::pgWordSearch;
    showSearchControls(words);
    if (words) {
        fillFieldList(DefaultField, DefaultOperator);
        // The loop walks from the end and stops at the first match, so at most one entry is
        // removed: the last one that lookup::isRowId accepts.
        for (int i = ComboBox1->count() - 1; i >= 0; --i) {
            if (lookup::isRowId(ComboBox1->itemText(i))) {
                ComboBox1->removeItem(i);
                break;
            }
        }
        wordSearchMode_ = true;
    }
    vx::db::Variant result;
    if (execFittingTheRows() == QDialog::Accepted) {
        // An OK pressed on an empty or closed query still counts as not confirmed.
        rowConfirmed_ = Query->active() && !Query->isEmpty();
        result = columnValue(ResultField);
    }
    Query->close();
    return result;
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    vx::ui::HourglassCursor hourglass;
    writeSearch();
    Query->open();
    afterQueryOpen();
    if (Query->isEmpty()) return;
    Query->first();
    // Two or more rows leave the choice to the user, with the cursor on the first row.
    if (Query->recordCount() > 1) return;
    B_OK->click();  // exactly one row: it is the one
}

void TF_PesquisaGlobal5::afterQueryOpen() {
    for (int i = 0; i < Query->fieldCount(); ++i)
        DBGrid1->setColumnHidden(i, lookup::isRowId(Query->field(i).fieldName()));
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event) {
    FieldSearchLookup::showEvent(event);
    if (wordSearchMode_) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

QVariant TF_PesquisaGlobal5::pickRow(const QString& sql, int resultField, int defaultField, int defaultOperator,
                                     bool wordSearch, const QString& orderField) {
    QVariant v;
    vx::ui::guarded(application(), [&] {
        v = toQVariant(Open(sql, resultField, defaultField, defaultOperator,
                            wordSearch ? pgStyle::pgWordSearch : pgStyle::pgSingle, orderField));
    });
    return v;
}

}  // namespace vx::framework
