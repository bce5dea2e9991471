/*
 * Implements the browse form that lists one main query. The constructor builds the tool bar, its
 * pop-up menu and the client area, and wires the change, delete, filter and exit buttons. Each
 * non-spontaneous show runs FormShow, which keeps the main query's statement as the base for every
 * filter, reads the user's insert, update and delete rights from the server and opens the query.
 * Filtering hands that base statement, with the last criterion, order and extra condition, to
 * TF_FiltroGlobal and reopens the query with the statement it returns. A title click rewrites the
 * statement's ORDER BY tail after the shared marker, and AtualizaValueFields reloads one row from
 * the server into the main query.
 */
#include "framework/C_EntryGrid2.h"

#include "data/ModuleApplication.h"
#include "data/SharedRoutines.h"
#include "framework/C_FiltroGlobal.h"
#include "framework/ToolBarPanel.h"
#include "framework/U_Listagem.h"
#include "framework/U_Listagem5.h"
#include "platform/ui/HourglassCursor.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vx::framework {

namespace {
// TF_FiltroGlobal::B_OKClick writes this same marker before its order clause, so OnCliqueTitulo
// can cut a filtered statement's sort at the same place.
const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");
}

TF_EntryGrid2::TF_EntryGrid2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_EntryGrid2"));
    resize(630, 341);
    vx::ui::centreOnShow(*this, vx::ui::Placement::ScreenCentre);

    auto* root = new QVBoxLayout(this);  // Qt parent ownership
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    const ToolBarPanel band = addToolBarPanel(this, root, 5, 67);
    Panel_ToolBar = band.panel;
    Panel_TopToolBar = band.top;
    ToolBar1 = band.toolBar;
    Bevel_Panel = band.bevel;
    ClientArea = new QWidget(this);  // Qt parent ownership
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    new QVBoxLayout(ClientArea);  // Qt parent ownership
    ClientArea->layout()->setContentsMargins(0, 0, 0, 0);
    root->addWidget(ClientArea, 1);

    // Only Altera, Exclui, Filtro and Sair get handlers below; B_Novo and B_Print are left for the
    // derived screen.
    B_Novo = ToolBar1->addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
    B_Altera = ToolBar1->addButton(QStringLiteral("B_Altera"), QStringLiteral("&Altera"), QStringLiteral("Altera o registro corrente"));
    B_Exclui = ToolBar1->addButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"), QStringLiteral("Exclui o registro corrente"));
    ToolButton5 = ToolBar1->addDivider(QStringLiteral("ToolButton5"));
    B_Filtro = ToolBar1->addButton(QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"));
    B_Print = ToolBar1->addButton(QStringLiteral("B_Print"), QStringLiteral("&Imprime"), QStringLiteral("Imprime relatório de conferência"));
    // Printing stays off until a derived screen enables the button and sets one of the grids
    // B_PrintClick looks at.
    B_Print->setEnabled(false);
    ToolButton6 = ToolBar1->addDivider(QStringLiteral("ToolButton6"));
    B_Sair = ToolBar1->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));

    PopupMenu1 = new vx::ui::PopupMenu(this, QStringLiteral("PopupMenu1"));  // Qt parent ownership
    // Each item is tied to its button and carries the shortcut, such as Insert for Novo or Ctrl+F
    // for Filtro; FormShow copies each button's enabled state onto its item.
    PopupMenu1->addButtonItem(QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert), B_Novo);
    PopupMenu1->addButtonItem(QStringLiteral("Altera1"), QStringLiteral("&Altera"), QKeySequence(Qt::ALT | Qt::Key_Return), B_Altera);
    PopupMenu1->addButtonItem(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete), B_Exclui);
    PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    PopupMenu1->addButtonItem(QStringLiteral("Filtro1"), QStringLiteral("&Filtro"), QKeySequence(Qt::CTRL | Qt::Key_F), B_Filtro);
    PopupMenu1->addButtonItem(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P), B_Print);
    PopupMenu1->addSeparatorItem(QStringLiteral("N2"));
    PopupMenu1->addButtonItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::ALT | Qt::Key_F4), B_Sair);
    PopupMenu1->addSeparatorItem(QStringLiteral("N3"));
    PopupMenu1->addPlainItem(QStringLiteral("Permisses1"), QStringLiteral("Permissões"));
    PopupMenu1->attachTo(this);

    vx::ui::Application& app = vx::data::moduleApplication();
    vx::ui::connectGuarded(app, B_Altera, &QToolButton::clicked, this, [this](bool) { B_AlteraClick(); });
    vx::ui::connectGuarded(app, B_Exclui, &QToolButton::clicked, this, [this](bool) { B_ExcluiClick(); });
    vx::ui::connectGuarded(app, B_Filtro, &QToolButton::clicked, this, [this](bool) { B_FiltroClick(); });
    vx::ui::connectGuarded(app, B_Sair, &QToolButton::clicked, this, [this](bool) { B_SairClick(); });
    vx::ui::installEnterAsTab(this);
}

TF_EntryGrid2::~TF_EntryGrid2() { FormDestroy(); }

void TF_EntryGrid2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example a restore after minimising, so
    // FormShow runs only when the program itself shows the form.
    if (event->spontaneous()) return;
    // A screen that opens takes the keyboard, modal or not (a bare X server activates modal windows only).
    if (isWindow()) activateWindow();
    vx::ui::guarded(vx::data::moduleApplication(), [this] { FormShow(); });
}

void TF_EntryGrid2::FormShow() {
    // A screen that never set a separate filter query filters its main query.
    if (!MainTableFiltro) MainTableFiltro = MainTable;
    // Captured before any filter or sort changes the text: every later filter wraps this original
    // statement rather than the previous result.
    if (MainTableFiltro) SQL_INICIAL_Filtro = MainTableFiltro->sqlText();
    // Lets pending events, such as the form's first paint, run before the rights query and the
    // main query go to the server.
    QCoreApplication::processEvents();
    {
        // NVL turns a missing setting into 0, and only the value 1 withdraws a right.
        auto rights = vx::data::newQuery({QStringLiteral(
            "SELECT NVL(vorex.pkg_vorex.get_NO_INSERT,0) NO_INSERT, NVL(vorex.pkg_vorex.get_NO_UPDATE,0) NO_UPDATE, "
            "NVL(vorex.pkg_vorex.get_NO_DELETE,0) NO_DELETE from DUAL")});
        rights->open();
        NO_Insert = rights->fieldByName(QStringLiteral("NO_INSERT")).asInteger() == 1;
        NO_Update = rights->fieldByName(QStringLiteral("NO_UPDATE")).asInteger() == 1;
        NO_Delete = rights->fieldByName(QStringLiteral("NO_DELETE")).asInteger() == 1;
    }
    B_Novo->setEnabled(!NO_Insert);
    // Without update permission the button stays enabled but is renamed Visualiza, so the user can
    // still open a record to look at it.
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    PopupMenu1->item(QStringLiteral("Novo1"))->setEnabled(B_Novo->isEnabled());
    PopupMenu1->item(QStringLiteral("Altera1"))->setEnabled(B_Altera->isEnabled());
    PopupMenu1->item(QStringLiteral("Exclui1"))->setEnabled(B_Exclui->isEnabled());
    if (MainTable) MainTable->open();
}

void TF_EntryGrid2::FormDestroy() {
    if (MainTable) {
        try {
            MainTable->close();
        } catch (...) {
            // Nothing more can be done for a form that is going away.
        }
    }
}

// Key 13 is Enter; setting it to 0 swallows the key so only the focus change happens.
void TF_EntryGrid2::FormKeyPress(int& Key) {
    if (Key != 13) return;
    Key = 0;
    focusNextChild();
}

void TF_EntryGrid2::B_SairClick() { close(); }

// The visible filter reuses the last hidden extra condition, so criteria typed by the user add to
// a condition a screen applied through AplicaFiltro.
void TF_EntryGrid2::B_FiltroClick() { filtrar(ULTIMA_CONDICAO_EXTRA, false); }

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao) { filtrar(Condicao, true); }

// condicao is the extra condition the dialog ANDs with the typed criterion; oculto runs the dialog
// without showing it. When the dialog's check of the new statement fails it throws, and the query
// keeps its old statement and stays as it was.
void TF_EntryGrid2::filtrar(const QString& condicao, bool oculto) {
    if (!MainTableFiltro) MainTableFiltro = MainTable;
    vx::db::Query* q = MainTableFiltro;
    if (!q) return;
    const QString old = q->sqlText();
    QString statement, criterio, ordem;
    std::vector<std::array<vx::db::Variant, 3>> params;
    {
        TF_FiltroGlobal dialog(this);
        dialog.SQL_MAINTABLE = SQL_INICIAL_Filtro;
        dialog.MemoWhere->setPlainText(ULTIMO_CRITERIO_Filtro);
        dialog.CONDICAO_EXTRA = condicao;
        dialog.setOrderCommaText(ULTIMO_ORDER_BY_Filtro);
        statement = dialog.Filtro(q, oculto);
        params = dialog.ParametersValues;
        // The rows are value, name and data type, as Filtro recorded them from the query's
        // parameters before the dialog ran.
        params.resize(static_cast<std::size_t>(dialog.ParametersCount));
        criterio = dialog.MemoWhere->toPlainText();
        ordem = dialog.orderCommaText();
    }
    // The query's text ends with a line break that the dialog's statement lacks.
    auto comparable = [](QString s) {
        while (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r'))) s.chop(1);
        return s.toLower();
    };
    // A cancelled dialog returns the query's own text, and an unchanged filter builds the same
    // text; either way nothing is stored and the query is not reopened.
    if (comparable(statement) == comparable(old)) return;
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    if (oculto) ULTIMA_CONDICAO_EXTRA = condicao;
    vx::ui::HourglassCursor wait;
    q->setSQL({statement});
    // The new text may rename or drop parameters; each saved value is set again by name with its
    // saved type.
    for (const auto& p : params) {
        vx::db::Param& target = q->paramByName(p[1].toString());
        target.setDataType(static_cast<vx::db::FieldType>(p[2].toInt()));
        target.setValue(p[0]);
    }
    q->open();
}

// The grid's data set may be missing; then the click does nothing.
void TF_EntryGrid2::OnCliqueTitulo(vx::ui::DBGrid& grid, const vx::ui::GridColumn& Column) {
    if (vx::db::Query* q = grid.dataSet()) OnCliqueTitulo(*q, Column.fieldName);
}

void TF_EntryGrid2::OnCliqueTitulo(vx::db::Query& Q, const QString& F) {
    vx::ui::HourglassCursor wait;
    const QString t = Q.sqlText();
    const qsizetype p = t.indexOf(kOrderMarker);
    const QString qf = quotedName(F);
    // The sort flips only on a repeat click on the same field: a first click on NOME gives ASC, a
    // second DESC, a third ASC again, and a click on another field always starts with ASC.
    const QString direction = t.contains(QStringLiteral("ORDER BY ") + qf + QStringLiteral(" ASC /* ORDER ASC */"))
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : QStringLiteral(" ASC /* ORDER ASC */");
    // With the marker present the old sort is cut off at it; otherwise the whole statement is
    // wrapped as X so the ORDER BY applies to its result.
    Q.setSQLText(p >= 0 ? t.left(p) : QStringLiteral("SELECT * FROM (") + t + QStringLiteral(") X"));
    QStringList lines = Q.sql();
    lines << kOrderMarker << QStringLiteral("ORDER BY ") + qf + direction;
    Q.setSQL(lines);
    Q.open();
    // When Q is the filter query of a browse form, the quoted field becomes that form's last
    // order, so the next filter dialog shows it as chosen.
    if (auto* form = dynamic_cast<TF_EntryGrid2*>(Q.parent()); form && form->MainTableFiltro == &Q)
        form->ULTIMO_ORDER_BY_Filtro = qf;
}

void TF_EntryGrid2::B_PrintClick() {
    // A plain DBGrid takes precedence over the cx views, and the table view over the banded one;
    // with none of them set nothing is printed.
    if (Grid) {
        auto report = std::make_unique<TF_Listagem>();
        report->CriaRelatorio(*Grid);
        report->QRLabel1->caption = QStringLiteral("Listagem ") + windowTitle();
        report->Preview(this);
    } else if (cxGridTV || cxGridBandTV) {
        auto report = std::make_unique<TF_Listagem5>();
        if (cxGridTV) report->CriaRelatorio(*cxGridTV);
        else report->CriaRelatorio(*cxGridBandTV);
        report->QRLabel1->caption = QStringLiteral("Listagem ") + windowTitle();
        report->Preview(this);
    }
}

// pChaveUnica names the key field: the row of the base statement whose key equals the main query's
// current key value is read again and its field values copied, by position, into the current row.
void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica) {
    vx::db::Query& main = *MainTable;
    vx::db::UpdateSQL* update = main.updateObject();
    // Restore puts the saved modify statement back when the method leaves by any path, including
    // the early return and an exception.
    const QStringList saved = update ? update->modifySQL : QStringList();
    struct Restore {
        vx::db::UpdateSQL* update;
        const QStringList& saved;
        ~Restore() {
            if (update) update->modifySQL = saved;
        }
    } restore{update, saved};
    auto q = vx::data::newQuery({QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" )"),
                                 QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica")});
    // The key parameter takes the current row's key value and type; every other parameter copies
    // the main query's parameter at the same index.
    for (int i = 0; i < q->params().count(); ++i) {
        vx::db::Param& p = q->params()[i];
        if (p.name() == QStringLiteral("pChaveUnica")) {
            const vx::db::Field& key = main.fieldByName(pChaveUnica);
            p.setValue(key.value());
            p.setDataType(key.dataType());
        } else if (i < main.params().count()) {
            p.setValue(main.params()[i].value());
            p.setDataType(main.params()[i].dataType());
        }
    }
    q->open();
    if (q->isEmpty()) return;
    // The modify statement is swapped for one that changes nothing, so applying the cached edit
    // settles the row without sending the copied values to the server.
    if (update) update->modifySQL = {QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY")};
    main.edit();
    for (int i = 0; i < q->fieldCount() && i < main.fieldCount(); ++i) main.field(i).setValue(q->field(i).value());
    main.applyUpdates();
    main.commitUpdates();
}

}  // namespace vx::framework
