#pragma once
// The lookups that search on a chosen column: the caller's statement wrapped
// between the section markers, a field list, an operator list, the search
// text and its case option, the search written as one WHERE line, and an
// ascending sort on a clicked title. TF_PesquisaGlobal2, TF_PesquisaGlobal5
// and the multi-select report lookup differ only in the details they set.

#include "framework/LookupDialog.h"
#include "framework/LookupStatement.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vx::framework {

class FieldSearchLookup : public LookupDialog {
    Q_OBJECT

public:
    vx::ui::ToolButton* B_Localiza = nullptr;   // on the tool bar (the fifth dialog, the report lookup)
    QPushButton* B_Pesquisa = nullptr;          // in the search panel (the second dialog)
    QWidget* Panel1;
    QComboBox* ComboBox1;  // fields
    QComboBox* ComboBox2;  // operators
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QMenu* PopupMenu2;
    QAction* Localizar1;

    // The comparison that follows the column in the WHERE line.
    QString Predicado(const QString& operador, const QString& valor) const { return lookup::Predicado(operador, valor); }

protected:
    struct Details {
        QStringList operators;
        bool searchOnToolBar;       // B_Localiza "&Localizar" instead of B_Pesquisa "&Pesquisar"
        bool enterMenuOnSearchText; // the Enter menu sits on the search text, not the whole panel
    };
    FieldSearchLookup(QWidget* parent, const QString& formName, const Details& details);

    // Runs the wrapped statement: closes, sets the lines, opens.
    void openStatement(const QStringList& lines);
    // Puts the search line into the statement (between the markers).
    void writeSearch();
    // Fills the field list with the query's field names and selects the defaults.
    void fillFieldList(int defaultField, int defaultOperator);
    void showSearchControls(bool on);
    SearchCase searchCase() const;
    // Called after every opening of the query (the fifth dialog hides ROWID).
    virtual void afterQueryOpen() {}
    // Whether the search text is where Enter searches.
    bool enterSearches(QWidget* focused) const;

    void titleClick(const QString& fieldName);
    void enterPressed(QWidget* focused) override;

    bool wordSearchMode_ = false;
};

}  // namespace vx::framework
