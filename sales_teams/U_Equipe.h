#pragma once
// The sales-team screen "Equipe de Vendas": the teams in a grid, created,
// changed and deleted through the team detail form, filtered, sorted and
// printed by the browse base, and copied with their managers, supervisors
// and users under a new code through the copy dialog and one server block.

#include "framework/C_EntryGrid2.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ToolBar.h"

namespace vx::sales {

class TF_Equipe_Detalhe;

class TF_Equipe : public vx::framework::TF_EntryGrid2 {
public:
    explicit TF_Equipe(QWidget* parent = nullptr);
    ~TF_Equipe() override;

    vx::db::Query* Q_Equipe;
    vx::db::UpdateSQL* Upd_Equipe;
    vx::ui::DataSource* DS_Equipe;
    vx::ui::DBGrid* DBGrid1;
    vx::ui::ToolButton* B_Copiar;

    void FormCreate();
    void FormShow() override;
    void FormDestroy();
    void B_NovoClick();
    void B_AlteraClick();
    void B_ExcluiClick();
    void B_CopiarClick();
    void B_PrintClick();
    void DBGrid1DblClick();
    void Q_EquipeAfterInsert(vx::db::Query& DataSet);
    void Q_EquipeBeforePost(vx::db::Query& DataSet);

private:
    // This screen's own detail form. The module-wide reference names the
    // latest one; two modeless screens must not share (or free) one detail.
    TF_Equipe_Detalhe* detalhe_ = nullptr;
};

// The most recently opened sales-team screen (set by ex_equipe).
inline TF_Equipe* F_Equipe = nullptr;

}  // namespace vx::sales
