#pragma once
// TF_PesquisaGlobal5Report: the lookup of report screens. The fifth dialog's
// search, plus ticks to pick several rows (select all, clear, invert), an
// active/inactive filter, inactive rows drawn in red, and the chosen values
// returned as a list of texts.

#include "framework/FieldSearchLookup.h"

#include <QCheckBox>
#include <QStyledItemDelegate>

#include <memory>

namespace vx::framework {

struct TParametrosPesquisa {
    QString Sql;
    int ResultField = 1;       // among the data columns (the selection column not counted)
    int DefaultField = 2;
    int DefaultOperator = 3;   // "Contendo"
    QString nomeCampoAtivo;    // the column telling active (1) from inactive (0) rows; empty for none
    pgStyle Style = pgStyle::pgWordSearch;
    bool utilizaMultiplasSelecao = false;  // the statement's first column is "SEL" (0 or 1)
};

class TF_PesquisaGlobal5Report : public FieldSearchLookup {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent);

    // For a host (by name): a QStringList, or null when cancelled.
    Q_INVOKABLE QVariant pickRows(const QString& sql, int resultField, bool multipleSelection);

    TParametrosPesquisa parametrosPesquisa;

    // The values chosen (owned by the caller), or none when the user cancels.
    std::unique_ptr<QStringList> Open();

    QWidget* cxGrid1;
    vx::ui::DBGrid* cxGrid1DBTableView1;  // the table view (the base's grid)
    QWidget* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    QWidget* pnlMultiplasSelecao;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;
    vx::db::UpdateSQL* UPD_Query;

    // The eleven column positions of the view: 0 the tick column, 1 to 9 the
    // data columns, 10 the hidden active column.
    static constexpr int kColumns = 11;
    static constexpr int kTickColumn = 0;
    static constexpr int kActiveColumn = 10;
    // The name of the component at a position (grdColunSelecionado, cxGrid1DBTableView1Column2, ..., grdAtivo).
    static QString columnName(int position);
    QString columnField(int position) const { return columnFields_.at(static_cast<std::size_t>(position)); }
    bool columnVisible(int position) const { return columnVisible_.at(static_cast<std::size_t>(position)); }
    bool activeFilterShown() const { return !pnlAtivo->isHidden(); }

    void B_LocalizaClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void cxGrid1DBTableView1DblClick();
    // Ticks or unticks a row (a click in the tick column).
    Q_INVOKABLE void toggleTick(int row);
    // The colours a cell is drawn with.
    void cxGrid1DBTableView1CustomDrawCell(int row, QColor& text, QColor& background) const;

protected:
    void search() override { B_LocalizaClick(); }
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void reset();
    void openBaseStatement();
    void applyColumns();
    // Sets "SEL" of every row through `mark` (old value -> new value).
    void markAll(int (*mark)(int));
    std::vector<QString> columnFields_;
    std::vector<bool> columnVisible_;
};

// The module-wide instance (created by the start-up block, destroyed with the application object).
inline TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

}  // namespace vx::framework
