#pragma once
// The browse form, base of every list screen: the rows of one main query in
// the derived screen's grid, the tool bar and its pop-up menu (new, change,
// delete, filter, print, exit), the user's rights read from the server,
// filtering through the filter dialog, sorting by a click on a column title,
// the listing print, the refresh of one row, and Enter as Tab.
//
// A derived screen, in its constructor: calls FormCreate, sets MainTable,
// adds its grid under the tool bar (ClientArea), binds the grid's title click
// to OnCliqueTitulo and its double click to B_Altera, binds B_Novo, and
// extends B_AlteraClick / B_ExcluiClick by calling them first. To print it
// enables B_Print and sets Grid (or cxGridTV, cxGridBandTV) before B_PrintClick.

#include "platform/db/Query.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FormControls.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/cxGrid.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>

namespace vx::framework {

class TF_EntryGrid2 : public QDialog {
public:
    explicit TF_EntryGrid2(QWidget* parent = nullptr);
    ~TF_EntryGrid2() override;

    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    QPointer<vx::db::Query> MainTableFiltro;
    QPointer<vx::ui::DBGrid> Grid;
    QPointer<vx::ui::cxGridDBTableView> cxGridTV;
    QPointer<vx::ui::cxGridDBBandedTableView> cxGridBandTV;
    QPointer<vx::db::Query> MainTable;

    // Components.
    QWidget* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QFrame* Bevel_Panel;
    vx::ui::ToolBar* ToolBar1;
    vx::ui::ToolButton* B_Novo;
    vx::ui::ToolButton* B_Altera;
    vx::ui::ToolButton* B_Exclui;
    vx::ui::ToolButton* ToolButton5;
    vx::ui::ToolButton* B_Filtro;
    vx::ui::ToolButton* B_Print;
    vx::ui::ToolButton* ToolButton6;
    vx::ui::ToolButton* B_Sair;
    vx::ui::PopupMenu* PopupMenu1;
    // Where the derived screen puts its grid and controls.
    QWidget* ClientArea;

    void SetMaintableFiltro(vx::db::Query* Query) { MainTableFiltro = Query; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    void AplicaFiltro(const QString& Condicao);
    void AtualizaValueFields(const QString& pChaveUnica);
    // Title-click sort of the query `Q` by its field `F`.
    void OnCliqueTitulo(vx::db::Query& Q, const QString& F);
    void OnCliqueTitulo(vx::ui::DBGrid& grid, const vx::ui::GridColumn& Column);

    void B_FiltroClick();
    void B_PrintClick();
    void B_SairClick();
    void B_AlteraClick() {}
    void B_ExcluiClick() {}

    // Form events; a derived screen's handler calls these first.
    void FormCreate() {}
    virtual void FormShow();
    void FormDestroy();
    // Enter (13) is swallowed (0) and the focus moves on, as Tab would.
    void FormKeyPress(int& Key);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void filtrar(const QString& condicao, bool oculto);
};

}  // namespace vx::framework
