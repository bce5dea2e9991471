/*
 * Builds the sales-team detail form and keeps the team's member agents and users in step with the
 * database. Two cached-update queries, one for members and one for users, each have an update
 * object holding their insert, modify and delete statements, and each feeds a grid on its own tab
 * below the team's code and description edits. FormShow reopens both lists for the current team's
 * key. The add buttons first save the team through gravaEquipe, let the user pick a candidate from
 * a search built for that team, then insert and post a row. The after-insert handlers fill the new
 * row's sequence id and team key, and the after-post and after-delete handlers apply and commit
 * each change at once through armazena, then refresh the delete buttons.
 */
#include "sales_teams/U_Equipe_Detalhe.h"

#include "data/SharedRoutines.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/DesignFont.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vx::sales {

using vx::db::DataSetState;
using vx::ui::Answer;
using vx::ui::Buttons;
using vx::ui::MessageKind;

namespace {

// The agent types under the names every list of this form shows.
const QString kDecodeTipo = QStringLiteral(
    "DECODE(R.TIPO_AGENTE, 'G', 'Gerente', 'S', 'Supervisor', 'V', 'Vendedor', "
    "'R', 'Representante', 'D', 'Filial', 'P', 'Suplente', 'T', 'Promotor', "
    "'M', 'Demonstrador', 'O', 'Operador de Telemarketing', 'A', 'Atendente') ");

// A key as the candidate statements carry it: plain decimal digits.
QString decimal(double key) { return QString::number(key, 'f', 0); }

// Flat buttons stacked at the right of a tab.
QWidget* buttonColumn(QWidget* tab, vx::ui::ToolButton*& adiciona, const QString& adicionaName,
                      vx::ui::ToolButton*& exclui, const QString& excluiName) {
    // The caller's member pointers are filled through the two references, so the constructor can
    // bind their clicks once this returns.
    auto* column = new QWidget(tab);  // Qt parent ownership
    auto* layout = new QVBoxLayout(column);  // Qt parent ownership
    layout->setContentsMargins(2, 2, 2, 2);
    adiciona = new vx::ui::ToolButton(column);  // Qt parent ownership
    adiciona->setObjectName(adicionaName);
    adiciona->setText(QStringLiteral("&Adiciona"));
    exclui = new vx::ui::ToolButton(column);  // Qt parent ownership
    exclui->setObjectName(excluiName);
    exclui->setText(QStringLiteral("&Exclui"));
    for (vx::ui::ToolButton* b : {adiciona, exclui}) {
        // Both buttons get the same fixed size, and the stretch added after them keeps them at the
        // top of the column instead of spread over the tab's height.
        b->setFixedSize(76, 26);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    return column;
}

}  // namespace

// DS_Equipe is used only to bind the two edits; the key that the lists and new rows use comes from
// MainTable through chaveEquipe.
TF_Equipe_Detalhe::TF_Equipe_Detalhe(QWidget* parent, vx::ui::DataSource* DS_Equipe)
    : TF_DetailGrid2(parent, QStringLiteral("F_Equipe_Detalhe")) {
    setWindowTitle(QStringLiteral("Detalhe Equipe Vendas"));
    resize(1008, 455);

    // --- the lists and their update statements ---
    Q_EquipeMembro = new vx::db::Query(this);  // Qt parent ownership
    Q_EquipeMembro->setObjectName(QStringLiteral("Q_EquipeMembro"));
    Q_EquipeMembro->setDatabaseName(QStringLiteral("Data_Base"));
    // The joined agent columns (name, type label, phones, e-mail) are for display only; the update
    // statements below write just the three membership columns.
    Q_EquipeMembro->setSQL({QStringLiteral("SELECT EVM.ID_EQUIPE_VENDA_MEMBRO,"),
                            QStringLiteral("       EVM.ID_EQUIPE_VENDA,"),
                            QStringLiteral("       EVM.CODIGO_REPRESENTANTE,"),
                            QStringLiteral("       R.NOME_FANTASIA NOME,"),
                            QStringLiteral("       DECODE(R.TIPO_AGENTE,"),
                            QStringLiteral("              'G',"),
                            QStringLiteral("              'Gerente',"),
                            QStringLiteral("              'S',"),
                            QStringLiteral("              'Supervisor',"),
                            QStringLiteral("              'V',"),
                            QStringLiteral("              'Vendedor',"),
                            QStringLiteral("              'R',"),
                            QStringLiteral("              'Representante',"),
                            QStringLiteral("              'D',"),
                            QStringLiteral("              'Filial',"),
                            QStringLiteral("              'P',"),
                            QStringLiteral("              'Suplente',"),
                            QStringLiteral("              'T',"),
                            QStringLiteral("              'Promotor',"),
                            QStringLiteral("              'M',"),
                            QStringLiteral("              'Demonstrador',"),
                            QStringLiteral("              'O',"),
                            QStringLiteral("              'Operador de Telemarketing',"),
                            QStringLiteral("              'A',"),
                            QStringLiteral("              'Atendente') TIPO,"),
                            QStringLiteral("       R.FONE,"),
                            QStringLiteral("       R.FAX,"),
                            QStringLiteral("       R.FONE_CELULAR,"),
                            QStringLiteral("       R.E_MAIL"),
                            QStringLiteral("  FROM VOREX_FIN.REPRESENTANTE       R,"),
                            QStringLiteral("       VOREX_VEN.EQUIPE_VENDA        EV,"),
                            QStringLiteral("       VOREX_VEN.EQUIPE_VENDA_MEMBRO EVM"),
                            QStringLiteral(" WHERE EVM.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA"),
                            QStringLiteral("   AND EVM.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"),
                            QStringLiteral("   AND EV.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA"),
                            QStringLiteral(" ORDER BY EVM.CODIGO_REPRESENTANTE")});
    // The parameter is typed Float because the key comes from chaveEquipe as a double.
    Q_EquipeMembro->paramByName(QStringLiteral("ID_EQUIPE_VENDA")).setDataType(vx::db::FieldType::Float);
    // With cached updates a posted or deleted row stays pending in the query until armazena
    // applies it, which the after-post and after-delete handlers do straight away.
    Q_EquipeMembro->setCachedUpdates(true);
    Upd_Equipe_Membro = new vx::db::UpdateSQL(this);  // Qt parent ownership
    Upd_Equipe_Membro->setObjectName(QStringLiteral("Upd_Equipe_Membro"));
    Upd_Equipe_Membro->insertSQL = {QStringLiteral("insert into /*PRG #4388*/ VOREX_VEN.EQUIPE_VENDA_MEMBRO"),
                                    QStringLiteral("  (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, "),
                                    QStringLiteral("CODIGO_REPRESENTANTE)"), QStringLiteral("values"),
                                    QStringLiteral("  (:ID_EQUIPE_VENDA_MEMBRO, :ID_EQUIPE_VENDA, "),
                                    QStringLiteral(":CODIGO_REPRESENTANTE)")};
    // The row is found by its OLD_ id, so the statement still matches when the id column itself is
    // among the changed values.
    Upd_Equipe_Membro->modifySQL = {QStringLiteral("update /*PRG #4388*/ VOREX_VEN.EQUIPE_VENDA_MEMBRO"),
                                    QStringLiteral("set"),
                                    QStringLiteral("  ID_EQUIPE_VENDA_MEMBRO = :ID_EQUIPE_VENDA_MEMBRO,"),
                                    QStringLiteral("  ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA,"),
                                    QStringLiteral("  CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"),
                                    QStringLiteral("where"),
                                    QStringLiteral("  ID_EQUIPE_VENDA_MEMBRO = :OLD_ID_EQUIPE_VENDA_MEMBRO")};
    Upd_Equipe_Membro->deleteSQL = {QStringLiteral("delete /*PRG #4388*/ from VOREX_VEN.EQUIPE_VENDA_MEMBRO"),
                                    QStringLiteral("where"),
                                    QStringLiteral("  ID_EQUIPE_VENDA_MEMBRO = :OLD_ID_EQUIPE_VENDA_MEMBRO")};
    // Each cached change is written with these statements when armazena applies it; the handlers
    // below fill new rows and store every change at once.
    Q_EquipeMembro->setUpdateObject(Upd_Equipe_Membro);
    Q_EquipeMembro->afterInsert = [this](vx::db::Query& q) { Q_EquipeMembroAfterInsert(q); };
    Q_EquipeMembro->afterPost = [this](vx::db::Query& q) { Q_EquipeMembroAfterPost(q); };
    Q_EquipeMembro->afterDelete = [this](vx::db::Query& q) { Q_EquipeMembroAfterDelete(q); };
    DS_Equipe_Membro = new vx::ui::DataSource(this, Q_EquipeMembro);  // Qt parent ownership
    DS_Equipe_Membro->setObjectName(QStringLiteral("DS_Equipe_Membro"));

    Q_EquipeUsuario = new vx::db::Query(this);  // Qt parent ownership
    Q_EquipeUsuario->setObjectName(QStringLiteral("Q_EquipeUsuario"));
    Q_EquipeUsuario->setDatabaseName(QStringLiteral("Data_Base"));
    // equ.* brings the id the update statements key on, the user name and the tick column the grid
    // shows.
    Q_EquipeUsuario->setSQL({QStringLiteral("select equ.*"), QStringLiteral("  from vorex_ven.equipe_venda_usuario equ"),
                             QStringLiteral(" where equ.id_equipe_venda = :id_equipe_venda"),
                             QStringLiteral("order by equ.username")});
    Q_EquipeUsuario->paramByName(QStringLiteral("id_equipe_venda")).setDataType(vx::db::FieldType::Float);
    Q_EquipeUsuario->setCachedUpdates(true);
    Upd_EquipeUsuario = new vx::db::UpdateSQL(this);  // Qt parent ownership
    Upd_EquipeUsuario->setObjectName(QStringLiteral("Upd_EquipeUsuario"));
    Upd_EquipeUsuario->insertSQL = {QStringLiteral("insert into /*PRG #4388*/ vorex_ven.equipe_venda_usuario"),
                                    QStringLiteral("  (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME, "),
                                    QStringLiteral("VISUALIZA_PEDIDO_EQUIPE)"), QStringLiteral("values"),
                                    QStringLiteral("  (:ID_EQUIPE_VENDA_USUARIO, :ID_EQUIPE_VENDA, :USERNAME, "),
                                    QStringLiteral(":VISUALIZA_PEDIDO_EQUIPE)")};
    // Unlike the member statement, this one leaves the id column out of the set list and matches
    // on the old id only.
    Upd_EquipeUsuario->modifySQL = {QStringLiteral("update /*PRG #4388*/ vorex_ven.equipe_venda_usuario"),
                                    QStringLiteral("set"),
                                    QStringLiteral("  ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA,"),
                                    QStringLiteral("  USERNAME = :USERNAME,"),
                                    QStringLiteral("  VISUALIZA_PEDIDO_EQUIPE = :VISUALIZA_PEDIDO_EQUIPE"),
                                    QStringLiteral("where"),
                                    QStringLiteral("  ID_EQUIPE_VENDA_USUARIO = :OLD_ID_EQUIPE_VENDA_USUARIO")};
    Upd_EquipeUsuario->deleteSQL = {QStringLiteral("delete /*PRG #4388*/ from vorex_ven.equipe_venda_usuario"),
                                    QStringLiteral("where"),
                                    QStringLiteral("  ID_EQUIPE_VENDA_USUARIO = :OLD_ID_EQUIPE_VENDA_USUARIO")};
    Q_EquipeUsuario->setUpdateObject(Upd_EquipeUsuario);
    Q_EquipeUsuario->afterInsert = [this](vx::db::Query& q) { Q_EquipeUsuarioAfterInsert(q); };
    Q_EquipeUsuario->afterPost = [this](vx::db::Query& q) { Q_EquipeUsuarioAfterPost(q); };
    Q_EquipeUsuario->afterDelete = [this](vx::db::Query& q) { Q_EquipeUsuarioAfterDelete(q); };
    DS_EquipeUsuario = new vx::ui::DataSource(this, Q_EquipeUsuario);  // Qt parent ownership
    DS_EquipeUsuario->setObjectName(QStringLiteral("DS_EquipeUsuario"));

    // --- the team's code and description, on the browse screen's record ---
    QWidget* client = clientArea();
    auto* form = new QVBoxLayout(client);  // Qt parent ownership
    auto* top = new QGridLayout;  // owned by the form's layout
    form->addLayout(top);
    Label1 = new QLabel(QStringLiteral("Equipe"), client);  // Qt parent ownership
    Label1->setObjectName(QStringLiteral("Label1"));
    DBEdit1 = new vx::ui::DBEdit(client);  // Qt parent ownership
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setFixedWidth(73);
    // Bound to the browse screen's source, so typing here changes that record, which gravaEquipe
    // stores before any member or user is added.
    DBEdit1->setDataSource(DS_Equipe);
    DBEdit1->setDataField(QStringLiteral("CODIGO_EQUIPE_VENDA"));
    Label1->setBuddy(DBEdit1);
    Label2 = new QLabel(QStringLiteral("Descrição"), client);  // Qt parent ownership
    Label2->setObjectName(QStringLiteral("Label2"));
    DBEdit2 = new vx::ui::DBEdit(client);  // Qt parent ownership
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setFixedWidth(480);
    DBEdit2->setDataSource(DS_Equipe);
    DBEdit2->setDataField(QStringLiteral("DESCRICAO"));
    Label2->setBuddy(DBEdit2);
    top->addWidget(Label1, 0, 0);
    top->addWidget(Label2, 0, 1);
    top->addWidget(DBEdit1, 1, 0);
    top->addWidget(DBEdit2, 1, 1);
    // The empty third column takes all the spare width, keeping both edits at their fixed widths
    // on the left.
    top->setColumnStretch(2, 1);

    // --- the two tabs ---
    pgDados = new vx::ui::PageControl(client);  // Qt parent ownership
    pgDados->setObjectName(QStringLiteral("pgDados"));
    form->addWidget(pgDados, 1);
    // The members tab is page 0, the one FormShow selects.
    TabMembros = pgDados->addPage(QStringLiteral("TabMembros"), QStringLiteral("Membros"));
    TabUsuarios = pgDados->addPage(QStringLiteral("TabUsuarios"), QStringLiteral("Usuários"));

    auto* membros = new QHBoxLayout(TabMembros);  // Qt parent ownership
    DBTVMembros = new vx::ui::cxGridDBTableView(TabMembros);  // Qt parent ownership
    DBTVMembros->setObjectName(QStringLiteral("DBTVMembros"));
    DBTVMembros->createColumn(QStringLiteral("DBTVMembrosCODIGO_REPRESENTANTE"), QStringLiteral("CODIGO_REPRESENTANTE"),
                              QStringLiteral("Cód."), 50);
    DBTVMembros->createColumn(QStringLiteral("DBTVMembrosNOME"), QStringLiteral("NOME"), QStringLiteral("Agente"), 0)
        .headerAlignment = Qt::AlignCenter;
    DBTVMembros->createColumn(QStringLiteral("DBTVMembrosTIPO"), QStringLiteral("TIPO"), QStringLiteral("Tipo"), 181)
        .headerAlignment = Qt::AlignCenter;
    DBTVMembros->createColumn(QStringLiteral("DBTVMembrosFONE"), QStringLiteral("FONE"), QStringLiteral("Fone"), 115)
        .headerAlignment = Qt::AlignCenter;
    DBTVMembros->createColumn(QStringLiteral("DBTVMembrosFAX"), QStringLiteral("FAX"), QStringLiteral("Fax"), 109)
        .headerAlignment = Qt::AlignCenter;
    DBTVMembros->createColumn(QStringLiteral("DBTVMembrosFONE_CELULAR"), QStringLiteral("FONE_CELULAR"),
                              QStringLiteral("Celular"), 100)
        .headerAlignment = Qt::AlignCenter;
    DBTVMembros->createColumn(QStringLiteral("DBTVMembrosE_MAIL"), QStringLiteral("E_MAIL"), QStringLiteral("E-mail"), 235);
    DBTVMembros->setColumnAutoWidth(true);
    DBTVMembros->setFont(vx::framework::designFont());  // the widths above are made for it
    // Read-only, because members change only through the add and remove buttons, which store each
    // change at once.
    DBTVMembros->setReadOnly(true);
    DBTVMembros->setDataSource(DS_Equipe_Membro);
    membros->addWidget(DBTVMembros, 1);
    membros->addWidget(buttonColumn(TabMembros, b_adicionaMembro, QStringLiteral("b_adicionaMembro"), b_excluiMembro,
                                    QStringLiteral("b_excluiMembro")));

    auto* usuarios = new QHBoxLayout(TabUsuarios);  // Qt parent ownership
    auto* lista = new QVBoxLayout;  // owned by the tab's layout
    usuarios->addLayout(lista, 1);
    Panel4 = new QLabel(QStringLiteral("Usuários com Permissão para cadastrar Pedidos"), TabUsuarios);  // Qt parent ownership
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setAlignment(Qt::AlignCenter);
    Panel4->setFrameShape(QFrame::Panel);
    lista->addWidget(Panel4);
    DBTVUsuarios = new vx::ui::cxGridDBTableView(TabUsuarios);  // Qt parent ownership
    DBTVUsuarios->setObjectName(QStringLiteral("DBTVUsuarios"));
    DBTVUsuarios->createColumn(QStringLiteral("DBTVUsuariosUSERNAME"), QStringLiteral("USERNAME"),
                               QString::fromUtf8("Usuário"), 433)
        .headerAlignment = Qt::AlignCenter;
    // The tick is stored as "1" or "0"; new users start at 0, set in Q_EquipeUsuarioAfterInsert,
    // so they show unticked.
    vx::ui::cxGridColumn& visualiza = DBTVUsuarios->createColumn(
        QStringLiteral("DBTVUsuariosVISUALIZA_PEDIDO_EQUIPE"), QStringLiteral("VISUALIZA_PEDIDO_EQUIPE"),
        QStringLiteral("Visualizar Pedidos da Equipe"), 241);
    visualiza.headerAlignment = Qt::AlignCenter;
    visualiza.checkBox = true;
    visualiza.valueChecked = QStringLiteral("1");
    visualiza.valueUnchecked = QStringLiteral("0");
    DBTVUsuarios->setColumnAutoWidth(true);
    // Editable in place: the user name as well as the tick; a changed row is
    // posted when the grid leaves it or the form closes, and stored at once (after-post).
    DBTVUsuarios->setReadOnly(false);
    DBTVUsuarios->setFont(vx::framework::designFont());
    DBTVUsuarios->setDataSource(DS_EquipeUsuario);
    lista->addWidget(DBTVUsuarios, 1);
    usuarios->addWidget(buttonColumn(TabUsuarios, b_adicionaUsuario, QStringLiteral("b_adicionaUsuario"),
                                     b_excluiUsuario, QStringLiteral("b_excluiUsuario")));

    bind(b_adicionaMembro, &QToolButton::clicked, [this](bool) { b_adicionaMembroClick(); });
    bind(b_excluiMembro, &QToolButton::clicked, [this](bool) { b_excluiMembroClick(); });
    bind(b_adicionaUsuario, &QToolButton::clicked, [this](bool) { b_adicionaUsuarioClick(); });
    bind(b_excluiUsuario, &QToolButton::clicked, [this](bool) { b_excluiUsuarioClick(); });
    // Both lists are loaded only when the form is shown, not here.
    OnShow = [this] { FormShow(); };
}

// Read as a double, it is the value given to both list parameters and to the ID_EQUIPE_VENDA of
// every new member or user row.
double TF_Equipe_Detalhe::chaveEquipe() const {
    return MainTable->fieldByName(QStringLiteral("ID_EQUIPE_VENDA")).asFloat();
}

// --- showing and closing ---------------------------------------------------------------

void TF_Equipe_Detalhe::FormShow() {
    // The members tab is selected and FirstTabField is set before the base FormShow runs.
    pgDados->setCurrentIndex(0);
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
    // Each list is closed, given the current team's key and reopened, so it shows that team's rows
    // rather than whatever was open for a previous record.
    Q_EquipeMembro->close();
    Q_EquipeMembro->paramByName(QStringLiteral("ID_EQUIPE_VENDA")).setAsFloat(chaveEquipe());
    Q_EquipeMembro->open();
    Q_EquipeUsuario->close();
    Q_EquipeUsuario->paramByName(QStringLiteral("id_equipe_venda")).setAsFloat(chaveEquipe());
    Q_EquipeUsuario->open();
    // The buttons are refreshed after both opens, because whether the remove buttons are enabled
    // depends on the lists having rows.
    AtualizaBotaoMembro();
    AtualizaBotaoUsuario();
}

void TF_Equipe_Detalhe::FormClose(bool& canClose) {
    // The base class decides canClose first; a member or user row still being edited is then
    // posted, and its after-post handler stores it.
    TF_DetailGrid2::FormClose(canClose);
    if (Q_EquipeMembro->active()) Q_EquipeMembro->checkBrowseMode();
    if (Q_EquipeUsuario->active()) Q_EquipeUsuario->checkBrowseMode();
}

void TF_Equipe_Detalhe::closeEvent(QCloseEvent* event) {
    // canClose starts false, so the window stays open unless FormClose sets it to true.
    bool canClose = false;
    vx::ui::guarded(application(), [&] { FormClose(canClose); });
    if (canClose) event->accept();
    else event->ignore();
}

void TF_Equipe_Detalhe::AtualizaBotaoMembro() {
    b_adicionaMembro->setEnabled(true);
    // Adding is always allowed; removing only when the list is open and has at least one row.
    b_excluiMembro->setEnabled(Q_EquipeMembro->active() && !Q_EquipeMembro->isEmpty());
}

void TF_Equipe_Detalhe::AtualizaBotaoUsuario() {
    b_adicionaUsuario->setEnabled(true);
    b_excluiUsuario->setEnabled(Q_EquipeUsuario->active() && !Q_EquipeUsuario->isEmpty());
}

// --- members and users are stored at once -----------------------------------------------

void TF_Equipe_Detalhe::armazena(vx::db::Query& lista) {
    // The update object's statement runs for the pending change; commitUpdates runs only once that
    // succeeded, clearing the cache so the same change is not applied again on the next post.
    try {
        lista.applyUpdates();
    } catch (...) {
        // The list goes back to what the database holds; the failure is told.
        lista.cancelUpdates();
        // Rethrowing lets the post or delete that fired the handler fail too, and the caller's
        // button refresh after armazena is skipped.
        throw;
    }
    lista.commitUpdates();
}

void TF_Equipe_Detalhe::Q_EquipeMembroAfterInsert(vx::db::Query& DataSet) {
    // Each new member gets the next value of its sequence as its id, drawn when the row is
    // inserted, before it is posted, plus the team's key; the agent code is set afterwards by
    // b_adicionaMembroClick.
    DataSet.fieldByName(QStringLiteral("ID_EQUIPE_VENDA_MEMBRO"))
        .setAsFloat(vx::data::ProximoSequencial(QStringLiteral("VOREX_VEN.SQ_EQUIPE_VENDA_MEMBRO")));
    DataSet.fieldByName(QStringLiteral("ID_EQUIPE_VENDA")).setAsFloat(chaveEquipe());
    AtualizaBotaoMembro();
}

// The posted member is written to the database at once instead of waiting for the team's own save.
void TF_Equipe_Detalhe::Q_EquipeMembroAfterPost(vx::db::Query& DataSet) {
    armazena(DataSet);
    AtualizaBotaoMembro();
}

void TF_Equipe_Detalhe::Q_EquipeMembroAfterDelete(vx::db::Query& DataSet) {
    armazena(DataSet);
    AtualizaBotaoMembro();
}

void TF_Equipe_Detalhe::Q_EquipeUsuarioAfterInsert(vx::db::Query& DataSet) {
    DataSet.fieldByName(QStringLiteral("ID_EQUIPE_VENDA_USUARIO"))
        .setAsFloat(vx::data::ProximoSequencial(QStringLiteral("VOREX_VEN.SQ_EQUIPE_VENDA_USUARIO")));
    DataSet.fieldByName(QStringLiteral("ID_EQUIPE_VENDA")).setAsFloat(chaveEquipe());
    // A new user starts with the tick at 0, shown unticked in the grid.
    DataSet.fieldByName(QStringLiteral("VISUALIZA_PEDIDO_EQUIPE")).setAsFloat(0);
    AtualizaBotaoUsuario();
}

void TF_Equipe_Detalhe::Q_EquipeUsuarioAfterPost(vx::db::Query& DataSet) {
    armazena(DataSet);
    AtualizaBotaoUsuario();
}

void TF_Equipe_Detalhe::Q_EquipeUsuarioAfterDelete(vx::db::Query& DataSet) {
    armazena(DataSet);
    AtualizaBotaoUsuario();
}

// --- adding and removing ------------------------------------------------------------------

void TF_Equipe_Detalhe::gravaEquipe() {
    // In browse state nothing is written, so adding to a team that is already stored causes no
    // save.
    const DataSetState state = MainTable->state();
    if (state != DataSetState::Insert && state != DataSetState::Edit) return;
    Grava();
    Altera();
}

void TF_Equipe_Detalhe::b_adicionaMembroClick() {
    gravaEquipe();
    // The key is printed with no decimals, for example 1234.0 becomes "1234", because it is
    // spliced into the search text rather than bound.
    const QString k = decimal(chaveEquipe());
    // Both branches of the UNION ALL select these same three columns, so their rows line up under
    // one header.
    const QString columns = QStringLiteral("SELECT R.razao_social \"Razão Social\", ") +
                            QStringLiteral("R.Codigo_Representante \"Código\", ") + kDecodeTipo +
                            QStringLiteral("\"Tipo\" ");
    // The first branch lists agents of type G or S that are not yet members of this team.
    const QString sql = columns + QStringLiteral("FROM VOREX_FIN.Representante R ") +
                        QStringLiteral("WHERE R.TIPO_AGENTE IN ('G', 'S') ") +
                        QStringLiteral("AND NOT EXISTS (SELECT CODIGO_REPRESENTANTE ") +
                        QStringLiteral("FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO ") +
                        QStringLiteral("WHERE CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE ") +
                        QStringLiteral("AND ID_EQUIPE_VENDA = ") + k + QStringLiteral(")") +
                        QStringLiteral(" UNION ALL ") + columns + QStringLiteral("  FROM VOREX_FIN.Representante R") +
                        QStringLiteral(" WHERE R.TIPO_AGENTE NOT IN ('G', 'S')") +
                        QStringLiteral("   AND NOT EXISTS (SELECT CODIGO_REPRESENTANTE") +
                        QStringLiteral("                     FROM VOREX_VEN.EQUIPE_VENDA_MEMBRO, ") +
                        QStringLiteral("                          VOREX.CONFIG_VOREX ") +
                        QStringLiteral("                    WHERE CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE ") +
                        QStringLiteral("                   ) ");
    const vx::db::Variant codigo = vx::framework::F_PesquisaGlobal5->Open(
        sql, 2, 1, 1, vx::framework::pgStyle::pgWordSearch, QStringLiteral("Razão Social"));
    // A null value means nothing was picked, and then nothing is inserted.
    if (codigo.isNull()) return;
    // Any row still being edited is posted first, so the insert starts from browse state.
    Q_EquipeMembro->checkBrowseMode();
    Q_EquipeMembro->insert();
    Q_EquipeMembro->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).setValue(codigo);
    // Posting fires Q_EquipeMembroAfterPost, which stores the row, so it is in the database before
    // the list is reopened below.
    Q_EquipeMembro->post();
    // Reopened so that the new row shows the agent's name, type and contacts.
    Q_EquipeMembro->close();
    Q_EquipeMembro->paramByName(QStringLiteral("ID_EQUIPE_VENDA")).setAsFloat(chaveEquipe());
    Q_EquipeMembro->open();
    AtualizaBotaoMembro();
}

void TF_Equipe_Detalhe::b_adicionaUsuarioClick() {
    gravaEquipe();
    // The candidates are employees whose user name is not yet among this team's users; DISTINCT
    // keeps one line per name pair.
    const QString sql = QStringLiteral("SELECT DISTINCT ") + QStringLiteral("f.username \"Usuário\", ") +
                        QStringLiteral("f.nome \"Nome funcionário\" ") + QStringLiteral("FROM vorex_rh.funcionario f ") +
                        QStringLiteral("WHERE NOT EXISTS(select 1 ") +
                        QStringLiteral("from vorex_ven.equipe_venda_usuario equ ") +
                        QStringLiteral("WHERE equ.username = f.username ") +
                        QStringLiteral("AND equ.id_equipe_venda = ") + decimal(chaveEquipe()) + QStringLiteral(")");
    const vx::db::Variant usuario = vx::framework::F_PesquisaGlobal5->Open(
        sql, 1, 1, 1, vx::framework::pgStyle::pgWordSearch, QStringLiteral("Usuário"));
    if (usuario.isNull()) {
        // The list also shows employees who have no user name; picking one adds
        // nothing, and the user is told why rather than left guessing.
        if (vx::framework::F_PesquisaGlobal5->rowConfirmed())
            application().message(MessageKind::Warning, Buttons::Ok, QStringLiteral("Funcionário sem usuário cadastrado."));
        return;
    }
    // As with members, but the list is not reopened, since every column the grid shows is in the
    // user's own row.
    Q_EquipeUsuario->checkBrowseMode();
    Q_EquipeUsuario->insert();
    Q_EquipeUsuario->fieldByName(QStringLiteral("USERNAME")).setValue(usuario);
    // Posting fires Q_EquipeUsuarioAfterPost, which stores the row and refreshes the buttons.
    Q_EquipeUsuario->post();
}

void TF_Equipe_Detalhe::b_excluiMembroClick() {
    // An empty list gets a warning instead of a delete.
    if (Q_EquipeMembro->isEmpty()) {
        application().message(MessageKind::Warning, Buttons::Ok, QStringLiteral("Nenhum registro encontrado para exclusão!"));
        return;
    }
    // The agent's name from the joined column is shown in the question; deleteRecord fires
    // Q_EquipeMembroAfterDelete, which removes the row from the database at once.
    if (application().message(MessageKind::Confirmation, Buttons::YesNo,
                              QStringLiteral("Deseja realmente excluir o agente ") +
                                  Q_EquipeMembro->fieldByName(QStringLiteral("NOME")).asString() + QStringLiteral("?")) ==
        Answer::Yes)
        Q_EquipeMembro->deleteRecord();
}

void TF_Equipe_Detalhe::b_excluiUsuarioClick() {
    if (Q_EquipeUsuario->isEmpty()) {
        application().message(MessageKind::Warning, Buttons::Ok, QStringLiteral("Nenhum registro encontrado para exclusão!"));
        return;
    }
    // The same confirmation as for members, naming the user; the delete is stored by
    // Q_EquipeUsuarioAfterDelete.
    if (application().message(MessageKind::Confirmation, Buttons::YesNo,
                              QStringLiteral("Deseja realmente excluir o usuário ") +
                                  Q_EquipeUsuario->fieldByName(QStringLiteral("username")).asString() +
                                  QStringLiteral("?")) == Answer::Yes)
        Q_EquipeUsuario->deleteRecord();
}

}  // namespace vx::sales
