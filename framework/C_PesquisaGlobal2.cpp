/*
 * Runs a one-row pick over a caller's statement. Open wraps and opens the statement, shows the
 * field and operator controls only in word-search style, and returns one column of the row the
 * user confirms. B_PesquisaClick rewrites the statement's WHERE line and runs it again.
 */
#include "framework/C_PesquisaGlobal2.h"

#include "platform/ui/HourglassCursor.h"
#include "platform/ui/WindowPlacement.h"

namespace vx::framework {

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : FieldSearchLookup(parent, QStringLiteral("F_PesquisaGlobal2"),
                        {{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}, false, false}) {
    resize(560, 380);
    vx::ui::centreOnShow(*this, vx::ui::Placement::OwnerCentre);
}

vx::db::Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                         pgStyle Style) {
    openStatement(lookup::wrappedStatement(SQL));
    const bool words = Style == pgStyle::pgWordSearch;
    showSearchControls(words);
    if (words) fillFieldList(DefaultField, DefaultOperator);
    vx::db::Variant result;
    // On cancel, result stays null. Query is closed either way, so the next Open starts from a
    // closed query.
    if (execFittingTheRows() == QDialog::Accepted) result = columnValue(ResultField);
    Query->close();
    return result;
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    vx::ui::HourglassCursor hourglass;
    writeSearch();
    // writeSearch leaves Query closed with its new text, so this open is what runs the search.
    Query->open();
}

void TF_PesquisaGlobal2::showEvent(QShowEvent* event) {
    FieldSearchLookup::showEvent(event);
    // In single style Panel1 is hidden, so Word_Search is not visible and the focus stays where
    // the base put it.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled()) Word_Search->setFocus();
}

QVariant TF_PesquisaGlobal2::pickRow(const QString& sql, int resultField, int defaultField, int defaultOperator,
                                     bool wordSearch) {
    QVariant v;
    vx::ui::guarded(application(), [&] {
        v = toQVariant(Open(sql, resultField, defaultField, defaultOperator,
                            wordSearch ? pgStyle::pgWordSearch : pgStyle::pgSingle));
    });
    return v;
}

}  // namespace vx::framework
