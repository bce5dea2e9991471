#pragma once
// The filter dialog: the user composes a selection criterion over the fields
// of a browse screen's query (operator buttons that ask for a value, or free
// typing) and picks the sort fields; OK wraps the screen's initial statement
// with them, has the database check the result, and returns it.

#include "platform/db/Query.h"
#include "platform/ui/FormControls.h"
#include "platform/ui/ToolBar.h"

#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <array>
#include <functional>
#include <vector>

namespace vx::framework {

class TF_FiltroGlobal : public QDialog {
public:
    explicit TF_FiltroGlobal(QWidget* parent = nullptr);

    QString ResultCommand;
    // One row per parameter of the filtered query: value, name, data type code.
    std::vector<std::array<vx::db::Variant, 3>> ParametersValues;
    int ParametersCount = 0;
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;

    vx::ui::ToolBar* ToolBar1;
    vx::ui::ToolButton* B_OK;
    vx::ui::ToolButton* B_Cancela;
    vx::ui::PageControl* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QListWidget* ListFieldWhere;
    QPlainTextEdit* MemoWhere;
    QListWidget* ListFieldOrder;
    QListWidget* ListFieldOrderSelect;
    QPushButton* B_adiciona;
    QPushButton* B_Remove;
    QCheckBox* ckDesc;
    vx::db::Query* Query1;

    // Builds (and, unless hidden, lets the user edit) the statement for `MainTable`.
    QString Filtro(vx::db::Query* MainTable, bool Oculto);
    QString Expressao(const QString& titulo, const QString& operador);
    QString ExpressaoLike(int opcao);

    void B_OKClick();
    void B_CancelaClick();
    void B_adicionaClick();
    void B_RemoveClick();
    void SpeedButton1Click();  // "&Limpar"
    void SpeedButton2Click();  // "&Restaurar"
    void SpeedButton12Click(); // "Período"

    // The sort list as comma text and back.
    QString orderCommaText() const;
    void setOrderCommaText(const QString& text);
    static QString commaText(const QStringList& entries);
    static QStringList fromCommaText(const QString& text);
    // The order clause built from the sort list (empty without entries).
    QString orderClause() const;

private:
    void append(const QString& text);
    QString selectedField() const;
    QString formatValue(const QString& value) const;
    void addOperator(const QString& name, const QString& caption, const QString& hint, int row, int column,
                     std::function<void()> action);
    // Makes the field lists as wide as their longest name (descending included),
    // widening the dialog beyond its design width when they need it.
    void fitFieldLists();
    QWidget* operators_;

    vx::db::Query* MTable = nullptr;
    QString StrWhere;
};

// A field name as a quoted identifier: between double quotes, embedded ones doubled.
QString quotedName(const QString& name);

}  // namespace vx::framework
