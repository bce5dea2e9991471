#pragma once
// TF_PesquisaGlobal: pick one row of a statement the caller puts into Query.
// The search text reaches the statement through its parameter "WordSearch";
// a title click sorts on the column, ascending then descending.

#include "framework/LookupDialog.h"
#include "framework/LookupStatement.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

namespace vx::framework {

// Sorts a plain grid whose dataset is a query on a clicked column, toggling the
// direction; a statement that no longer opens is put back after "Erro no filtro!".
void SortGridByColumn(vx::ui::DBGrid* grid, const QString& fieldName);

class TF_PesquisaGlobal : public LookupDialog {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal(QWidget* parent);

    // For a host (by name): the statement, the result column and whether to search by word.
    Q_INVOKABLE QVariant pickRow(const QString& sql, int resultField, bool wordSearch);

    int ResultField = 1;
    bool WordSearch = false;

    QWidget* Panel1;
    QLabel* Label1;
    QLineEdit* Word_Search;
    QRadioButton* RadioButton1;  // "Conteúdo"
    QRadioButton* RadioButton2;  // "Iniciado por"
    QRadioButton* RadioButton3;  // "Finalizado por"
    QPushButton* B_Pesquisa;
    QMenu* PopupMenu2;
    QAction* Localizar1;

    // Shows the caller's statement; the value of column ResultField of the row
    // confirmed, or null. Query is closed afterwards in both cases.
    vx::db::Variant Open();
    // The value of a 1-based column of the row confirmed last.
    vx::db::Variant GetResults(int index) const;
    void B_PesquisaClick();

protected:
    void search() override { B_PesquisaClick(); }
    void enterPressed(QWidget* focused) override;
    bool keysOnWholeForm() const override { return false; }

private:
    void setWordSearchParameter();
    std::vector<vx::db::Variant> Results;
};

// The module-wide instance (created by the start-up block, freed by LibExit).
inline TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

}  // namespace vx::framework
