#pragma once
// The team detail form "Detalhe Equipe Vendas": the team's code and
// description on the browse screen's own record, and on two tabs the team's
// member agents and its users, each picked from the candidates the team may
// still take and stored at once.

#include "framework/C_DetailGrid2.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/FormControls.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/cxGrid.h"

#include <QLabel>

namespace vx::sales {

class TF_Equipe_Detalhe : public vx::framework::TF_DetailGrid2 {
public:
    // DS_Equipe: the browse screen's data source, whose record this form edits.
    TF_Equipe_Detalhe(QWidget* parent, vx::ui::DataSource* DS_Equipe);

    QLabel* Label1;
    vx::ui::DBEdit* DBEdit1;
    QLabel* Label2;
    vx::ui::DBEdit* DBEdit2;
    vx::ui::PageControl* pgDados;
    QWidget* TabMembros;
    QWidget* TabUsuarios;
    vx::ui::cxGridDBTableView* DBTVMembros;
    vx::ui::ToolButton* b_adicionaMembro;
    vx::ui::ToolButton* b_excluiMembro;
    QLabel* Panel4;
    vx::ui::cxGridDBTableView* DBTVUsuarios;
    vx::ui::ToolButton* b_adicionaUsuario;
    vx::ui::ToolButton* b_excluiUsuario;
    vx::db::Query* Q_EquipeMembro;
    vx::ui::DataSource* DS_Equipe_Membro;
    vx::db::UpdateSQL* Upd_Equipe_Membro;
    vx::db::Query* Q_EquipeUsuario;
    vx::ui::DataSource* DS_EquipeUsuario;
    vx::db::UpdateSQL* Upd_EquipeUsuario;

    void FormShow();
    void FormClose(bool& canClose);
    void b_adicionaMembroClick();
    void b_excluiMembroClick();
    void b_adicionaUsuarioClick();
    void b_excluiUsuarioClick();
    void Q_EquipeMembroAfterInsert(vx::db::Query& DataSet);
    void Q_EquipeMembroAfterPost(vx::db::Query& DataSet);
    void Q_EquipeMembroAfterDelete(vx::db::Query& DataSet);
    void Q_EquipeUsuarioAfterInsert(vx::db::Query& DataSet);
    void Q_EquipeUsuarioAfterPost(vx::db::Query& DataSet);
    void Q_EquipeUsuarioAfterDelete(vx::db::Query& DataSet);

    void AtualizaBotaoMembro();
    void AtualizaBotaoUsuario();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The team key of the record being edited.
    double chaveEquipe() const;
    // Saves a team being inserted or edited and puts it back into edit, so
    // that its row exists before members and users refer to it.
    void gravaEquipe();
    // Applies a list's pending change at once and empties its change cache.
    static void armazena(vx::db::Query& lista);
};

// The detail form of the latest sales-team screen.
inline TF_Equipe_Detalhe* F_Equipe_Detalhe = nullptr;

}  // namespace vx::sales
