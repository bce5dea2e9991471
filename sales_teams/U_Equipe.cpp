/*
 * Builds the sales-team browse screen. A cached query reads the team table joined to its region
 * group, and an update object holds the insert, modify, lock and delete statements. A read-only
 * grid shows the rows through a data source. New, change and delete go to this screen's own detail
 * form, which is created in FormCreate and released in FormDestroy; change and delete let the
 * browse base act first. Copy runs the copy dialog modally and, once it is accepted, executes one
 * server block that writes the new team with its filtered members and users and commits, then
 * reopens the query.
 */
#include "sales_teams/U_Equipe.h"

#include "data/ModuleApplication.h"
#include "data/SharedRoutines.h"
#include "platform/Exception.h"
#include "sales_teams/U_Equipe_Copia.h"
#include "sales_teams/U_Equipe_Detalhe.h"

#include <QLayout>
#include <QPointer>

namespace vx::sales {

using vx::ui::MessageKind;

namespace {

vx::ui::Application& app() { return vx::data::moduleApplication(); }

// Server block for the copy: :id_equipe_venda is the source team and :n_id_equipe_venda the new
// key. The new team takes the given code and description but keeps the source's
// agenda_carregamento and region group. Members are copied only where the representative's
// tipo_agente is G or S, and users only when the source team has at least one such member. Each
// member and user row draws its own key from its sequence, and the block commits itself.
const QStringList kCopiaEquipe = {
    QStringLiteral(" begin                                                                                     "),
    QStringLiteral("     insert into vorex_ven.equipe_venda                                                    "),
    QStringLiteral("       (id_equipe_venda, codigo_equipe_venda, descricao, agenda_carregamento, id_grupo_regiao_venda)"),
    QStringLiteral("     select :n_id_equipe_venda,                                                            "),
    QStringLiteral("            :codigo_equipe_venda,                                                          "),
    QStringLiteral("            :descricao,                                                                    "),
    QStringLiteral("            agenda_carregamento,                                                           "),
    QStringLiteral("            id_grupo_regiao_venda                                                          "),
    QStringLiteral("       from vorex_ven.equipe_venda e1                                                      "),
    QStringLiteral("      where e1.id_equipe_venda = :id_equipe_venda;                                         "),
    QStringLiteral("     insert into vorex_ven.equipe_venda_membro                                             "),
    QStringLiteral("       (id_equipe_venda_membro, id_equipe_venda, codigo_representante)                     "),
    QStringLiteral("     select vorex_Ven.Sq_Equipe_Venda_Membro.Nextval,                                      "),
    QStringLiteral("            :n_id_equipe_venda,                                                            "),
    QStringLiteral("            e1.codigo_representante                                                        "),
    QStringLiteral("       from vorex_ven.equipe_venda_membro e1 ,                                             "),
    QStringLiteral("            vorex_fin.representante r                                                      "),
    QStringLiteral("     where r.codigo_representante = e1.codigo_representante                                "),
    QStringLiteral("       and r.tipo_agente in ('G','S')                                                      "),
    QStringLiteral("       and e1.id_equipe_venda = :id_equipe_venda;                                          "),
    QStringLiteral("      insert into vorex_ven.equipe_venda_usuario                                           "),
    QStringLiteral("        (id_equipe_venda_usuario, id_equipe_venda, username, visualiza_pedido_equipe)      "),
    QStringLiteral("      select vorex_ven.sq_equipe_venda_usuario.Nextval,                                    "),
    QStringLiteral("             :n_id_equipe_venda,                                                           "),
    QStringLiteral("             username,                                                                     "),
    QStringLiteral("             visualiza_pedido_equipe                                                       "),
    QStringLiteral("        from vorex_ven.equipe_venda_usuario e1                                             "),
    QStringLiteral("       where e1.id_equipe_venda = :id_equipe_venda                                         "),
    QStringLiteral("          and exists (select 1                                                             "),
    QStringLiteral("                        from vorex_ven.equipe_venda_membro e2,                             "),
    QStringLiteral("                             vorex_fin.representante r                                     "),
    QStringLiteral("                        where r.codigo_representante = e2.codigo_representante            "),
    QStringLiteral("                          and r.tipo_agente in ('G','S')                                   "),
    QStringLiteral("                          and e2.id_equipe_venda = e1.id_equipe_venda);                    "),
    QStringLiteral("    commit;                                                                                "),
    QStringLiteral(" end;                                                                                      "),
};

}  // namespace

TF_Equipe::TF_Equipe(QWidget* parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Equipe"));
    setWindowTitle(QStringLiteral("Equipe de Vendas"));
    resize(742, 375);

    Q_Equipe = new vx::db::Query(this);  // Qt parent ownership
    Q_Equipe->setObjectName(QStringLiteral("Q_Equipe"));
    Q_Equipe->setDatabaseName(QStringLiteral("Data_Base"));
    // The (+) outer join keeps teams that have no region group; their GRUPO column is then null.
    Q_Equipe->setSQL({QStringLiteral("SELECT /*PRG #4387*/ E.*,"),
                      QStringLiteral("       G.DESCRICAO GRUPO"),
                      QStringLiteral("  FROM VOREX_VEN.EQUIPE_VENDA E,"),
                      QStringLiteral("       VOREX_FIN.GRUPO_REGIAO_VENDA G"),
                      QStringLiteral(" WHERE E.ID_GRUPO_REGIAO_VENDA = G.ID_GRUPO_REGIAO_VENDA (+)"),
                      QStringLiteral(" ORDER BY ID_EQUIPE_VENDA")});
    // Edits stay in the query until they are applied; Upd_Equipe supplies the statements that
    // write them.
    Q_Equipe->setCachedUpdates(true);
    // The team code is a whole number: its edit takes digits only, as the copy dialog's code does.
    Q_Equipe->fieldDef(QStringLiteral("CODIGO_EQUIPE_VENDA")).displayFormat = QStringLiteral("0");
    Upd_Equipe = new vx::db::UpdateSQL(this);  // Qt parent ownership
    Upd_Equipe->setObjectName(QStringLiteral("Upd_Equipe"));
    // Writes only ID, code and description; GRUPO exists only through the join and is never
    // written.
    Upd_Equipe->insertSQL = {QStringLiteral("insert /*PRG #4387*/ into VOREX_VEN.EQUIPE_VENDA"),
                             QStringLiteral("  (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, "), QStringLiteral("DESCRICAO)"),
                             QStringLiteral("values"),
                             QStringLiteral("  (:ID_EQUIPE_VENDA, :CODIGO_EQUIPE_VENDA, :DESCRICAO)")};
    // :OLD_ID_EQUIPE_VENDA is the key as it was read, so the row is still found when the edit
    // changed ID_EQUIPE_VENDA.
    Upd_Equipe->modifySQL = {QStringLiteral("update /*PRG #4387*/ VOREX_VEN.EQUIPE_VENDA"),
                             QStringLiteral("set"),
                             QStringLiteral("  ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA,"),
                             QStringLiteral("  CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA,"),
                             QStringLiteral("  DESCRICAO = :DESCRICAO"),
                             QStringLiteral("where"),
                             QStringLiteral("  ID_EQUIPE_VENDA = :OLD_ID_EQUIPE_VENDA")};
    // Two users may change the same team at once: the save waits for the
    // other's save of the row and refuses to overwrite a change made since the
    // edit began (see UpdateSQL::lockSQL).
    Upd_Equipe->lockSQL = {QStringLiteral("SELECT /*PRG #4387*/ ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO"),
                           QStringLiteral("  FROM VOREX_VEN.EQUIPE_VENDA"),
                           QStringLiteral(" WHERE ID_EQUIPE_VENDA = :OLD_ID_EQUIPE_VENDA"),
                           QStringLiteral("   FOR UPDATE")};
    Upd_Equipe->deleteSQL = {QStringLiteral("delete /*PRG #4387*/ from VOREX_VEN.EQUIPE_VENDA"),
                             QStringLiteral("where"), QStringLiteral("  ID_EQUIPE_VENDA = :OLD_ID_EQUIPE_VENDA")};
    // Linking the update object is what routes the cached inserts, changes and deletes through the
    // statements above.
    Q_Equipe->setUpdateObject(Upd_Equipe);
    Q_Equipe->afterInsert = [this](vx::db::Query& q) { Q_EquipeAfterInsert(q); };
    Q_Equipe->beforePost = [this](vx::db::Query& q) { Q_EquipeBeforePost(q); };
    DS_Equipe = new vx::ui::DataSource(this, Q_Equipe);  // Qt parent ownership
    DS_Equipe->setObjectName(QStringLiteral("DS_Equipe"));

    DBGrid1 = new vx::ui::DBGrid(ClientArea);  // Qt parent ownership
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    ClientArea->layout()->addWidget(DBGrid1);
    // The grid never edits in place; a double-click goes through the change button to the detail
    // form.
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(DS_Equipe);
    DBGrid1->setColumns({{QStringLiteral("CODIGO_EQUIPE_VENDA"), QStringLiteral("Equipe"), 112},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 495}});
    DBGrid1->onDoubleClick = [this] { vx::ui::guarded(app(), [this] { DBGrid1DblClick(); }); };
    DBGrid1->onTitleClick = [this](const vx::ui::GridColumn& column) {
        vx::ui::guarded(app(), [this, &column] { OnCliqueTitulo(*DBGrid1, column); });
    };

    B_Copiar = ToolBar1->addButton(QStringLiteral("B_Copiar"), QStringLiteral("&Copiar"),
                                   QStringLiteral("Realizar uma cóia da equipe de vendas selecionada"));
    // Tags number the buttons 0 to 6, which puts Copiar after Print and before Sair; FormShow's
    // ReorganizaToolBar runs with these tags already set.
    B_Novo->setTag(0);
    B_Altera->setTag(1);
    B_Exclui->setTag(2);
    B_Filtro->setTag(3);
    B_Print->setTag(4);
    B_Copiar->setTag(5);
    B_Sair->setTag(6);
    B_Print->setEnabled(true);

    vx::ui::connectGuarded(app(), B_Novo, &QToolButton::clicked, this, [this](bool) { B_NovoClick(); });
    vx::ui::connectGuarded(app(), B_Altera, &QToolButton::clicked, this, [this](bool) { B_AlteraClick(); });
    vx::ui::connectGuarded(app(), B_Exclui, &QToolButton::clicked, this, [this](bool) { B_ExcluiClick(); });
    vx::ui::connectGuarded(app(), B_Print, &QToolButton::clicked, this, [this](bool) { B_PrintClick(); });
    vx::ui::connectGuarded(app(), B_Copiar, &QToolButton::clicked, this, [this](bool) { B_CopiarClick(); });

    // Runs last, once Q_Equipe and DS_Equipe exist, because it hands both to the base and to the
    // detail form.
    FormCreate();
}

TF_Equipe::~TF_Equipe() { FormDestroy(); }

// MainTable tells the browse base which query it acts on. The detail form is created over
// DS_Equipe, so it works on the grid's current row.
void TF_Equipe::FormCreate() {
    TF_EntryGrid2::FormCreate();
    MainTable = Q_Equipe;
    detalhe_ = app().createForm<TF_Equipe_Detalhe>(DS_Equipe);
    // The module-wide reference now names this screen's detail, the latest one created.
    F_Equipe_Detalhe = detalhe_;
}

void TF_Equipe::FormShow() {
    TF_EntryGrid2::FormShow();
    vx::data::ReorganizaToolBar(ToolBar1);
}

// Clears the module-wide reference only if it still names this screen's detail, so a detail made
// by a later screen stays referenced. deleteLater defers the free until pending events are
// handled.
void TF_Equipe::FormDestroy() {
    TF_EntryGrid2::FormDestroy();
    if (F_Equipe_Detalhe == detalhe_) F_Equipe_Detalhe = nullptr;
    if (detalhe_) detalhe_->deleteLater();
    detalhe_ = nullptr;
}

// Hands Q_Equipe to the detail form's NovoRegistro without calling the base handler first, unlike
// change and delete.
void TF_Equipe::B_NovoClick() { detalhe_->NovoRegistro(*Q_Equipe); }

// The base's handler runs first, then the detail form works on the current row.
void TF_Equipe::B_AlteraClick() {
    TF_EntryGrid2::B_AlteraClick();
    detalhe_->AlteraRegistro(*Q_Equipe);
}

void TF_Equipe::B_ExcluiClick() {
    TF_EntryGrid2::B_ExcluiClick();
    detalhe_->ExcluiRegistro(*Q_Equipe);
}

// Clicking the button reuses the change path, with its base handler and guarded connection.
void TF_Equipe::DBGrid1DblClick() { B_Altera->click(); }

// Grid must be set before the base's print, which works on that grid.
void TF_Equipe::B_PrintClick() {
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick();
}

void TF_Equipe::Q_EquipeAfterInsert(vx::db::Query& DataSet) {
    DataSet.fieldByName(QStringLiteral("ID_EQUIPE_VENDA"))
        .setAsFloat(vx::data::ProximoSequencial(QStringLiteral("VOREX_VEN.SQ_EQUIPE_VENDA")));
}

// The code is required. It is trimmed first, so a code of only spaces fails too, and the exception
// carries this message out of the post.
void TF_Equipe::Q_EquipeBeforePost(vx::db::Query& DataSet) {
    if (DataSet.fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).asString().trimmed().isEmpty())
        throw vx::Exception(QStringLiteral("Atenção! Informe o campo \"Equipe\" "));
}

// An empty query has no current team to copy, so the dialog never opens.
void TF_Equipe::B_CopiarClick() {
    if (Q_Equipe->isEmpty()) return;
    // The dialog is released once pending messages are handled, on every path.
    QPointer<TF_Equipe_Copia> dialog = new TF_Equipe_Copia(this);  // Qt parent ownership
    F_Equipe_Copia = dialog;
    // Release's destructor runs on every exit from this method, including the early returns and
    // any exception. The QPointer check skips deleteLater if the dialog was already destroyed with
    // its parent, and the module-wide reference is cleared either way.
    struct Release {
        QPointer<TF_Equipe_Copia>& d;
        ~Release() {
            if (d) d->deleteLater();
            F_Equipe_Copia = nullptr;
        }
    } release{dialog};

    // Only an accepted dialog, whose own checks have passed, leads to the copy.
    if (dialog->exec() != QDialog::Accepted) return;
    try {
        const double key = vx::data::ProximoSequencial(QStringLiteral("vorex_ven.sq_equipe_venda"));
        auto q = vx::data::newQuery(kCopiaEquipe);
        q->paramByName(QStringLiteral("n_id_equipe_venda")).setAsFloat(key);
        // The code edit yields a number, so the code is bound as a float; for example, 15 is bound
        // as 15.0.
        q->paramByName(QStringLiteral("codigo_equipe_venda")).setAsFloat(dialog->edtCodigo->value());
        q->paramByName(QStringLiteral("descricao")).setAsString(dialog->edtDescricao->text().trimmed());
        // The source team is the grid's current row.
        q->paramByName(QStringLiteral("id_equipe_venda"))
            .setAsFloat(Q_Equipe->fieldByName(QStringLiteral("ID_EQUIPE_VENDA")).asFloat());
        q->execSQL();
    } catch (const vx::EDatabaseError& e) {
        // The server's own words for its failure, as the error dialog would show them.
        app().message(MessageKind::Warning, vx::ui::Buttons::Ok, vx::data::MensagemErroServidor(e.message()));
        return;
    } catch (const vx::Exception& e) {
        // Any other module exception is shown with its own message. Both failure paths return
        // without reloading the query.
        app().message(MessageKind::Warning, vx::ui::Buttons::Ok, e.message());
        return;
    }
    app().message(MessageKind::Information, vx::ui::Buttons::Ok, QStringLiteral("Cópia realizada com sucesso."));
    // Closing and reopening re-runs the query so the new team appears in the grid.
    Q_Equipe->close();
    Q_Equipe->open();
}

}  // namespace vx::sales
