// The framework's screens as a user sees them, without a display: a small
// list screen over the sales teams, its filter dialog with a criterion and a
// sort list, the listing preview in portrait and in landscape, and the
// team detail form in consult mode. Writes PNG files into the given folder.
// The database must exist (the demo host creates it with its role password).
//
//   vorex-framework-tour --db var/demo.db --out var/tour
#include "data/ModuleApplication.h"
#include "framework/C_EntryGrid2.h"
#include "framework/C_FiltroGlobal.h"
#include "host/Tour.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSource.h"
#include "sales_teams/U_Equipe.h"
#include "sales_teams/U_Equipe_Detalhe.h"

#include <QApplication>
#include <QLayout>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// A list screen as the derived screens build it, over the sales teams.
class TourTeamsScreen : public vx::framework::TF_EntryGrid2 {
public:
    // Builds the screen in the order the derived screens use: FormCreate first, then the query,
    // its data source and the grid. The query's database name Data_Base is the name main gives its
    // Database object before it constructs this screen.
    TourTeamsScreen() {
        setWindowTitle(QStringLiteral("Equipes de Venda (tela de teste)"));
        FormCreate();
        auto* q = new vx::db::Query(this);  // Qt parent ownership
        q->setObjectName(QStringLiteral("Q_Teste"));
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->setSQL({QStringLiteral("SELECT E.ID_EQUIPE_VENDA, E.CODIGO_EQUIPE_VENDA, E.DESCRICAO, E.AGENDA_CARREGAMENTO"),
                   QStringLiteral("  FROM VOREX_VEN.EQUIPE_VENDA E")});
        MainTable = q;
        auto* ds = new vx::ui::DataSource(this, q);  // Qt parent ownership
        DBGrid1 = new vx::ui::DBGrid(ClientArea);    // Qt parent ownership
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setDataSource(ds);
        DBGrid1->setIndicator(true);
        ClientArea->layout()->addWidget(DBGrid1);
        // A click on a column title is passed to the base screen's OnCliqueTitulo, together with
        // this grid.
        DBGrid1->onTitleClick = [this](const vx::ui::GridColumn& c) { OnCliqueTitulo(*DBGrid1, c); };
        // B_Print is switched on here, and main later calls B_PrintClick on this screen directly.
        B_Print->setEnabled(true);
    }
    // Two columns, 80 + 320 = 400 pixels wide. The filter step and the portrait listing run with
    // these columns.
    void narrow() {
        DBGrid1->setColumns({{QStringLiteral("CODIGO_EQUIPE_VENDA"), QStringLiteral("Código"), 80, Qt::AlignRight},
                             {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320}});
    }
    // Adds the loading-schedule column and widens the description, for 80 + 420 + 300 = 800
    // pixels. Only the landscape listing uses this layout.
    void wide() {
        DBGrid1->setColumns({{QStringLiteral("CODIGO_EQUIPE_VENDA"), QStringLiteral("Código"), 80, Qt::AlignRight},
                             {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 420},
                             {QStringLiteral("AGENDA_CARREGAMENTO"), QStringLiteral("Agenda de carregamento"), 300}});
    }
    vx::ui::DBGrid* DBGrid1;
};

// Runs `step` on the next modal window, after it has painted.
void onNextModal(const std::function<void(QWidget*)>& step) {
    // Polls every 50 ms for the active modal widget. The call that opens the dialog stays blocked
    // inside the dialog's own event loop, so the timer fires from inside that loop. Once a modal
    // widget is found, the timer is stopped and queued for deletion before `step` runs, so each
    // registration runs `step` only once.
    auto* timer = new QTimer(qApp);  // Qt parent ownership; deleted below
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            step(w);
        }
    });
    timer->start();
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used unless the caller already chose one. It must be set before
    // QApplication is constructed, because the platform is picked then.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("db"), QStringLiteral("Database file (created with demo data when missing)."),
                      QStringLiteral("file"), QStringLiteral("var/demo.db")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder of the screenshots."), QStringLiteral("dir"),
                      QStringLiteral("var/tour")});
    parser.process(qapp);
    try {
        const std::string path = parser.value(QStringLiteral("db")).toStdString();
        // Server targets skip the file check. A missing local file ends the tool with exit code 1.
        if (!vx::db::isServerTarget(path) && !QFileInfo::exists(parser.value(QStringLiteral("db")))) {
            std::fprintf(stderr, "vorex-framework-tour: %s does not exist; start the demo host once to create it\n",
                         path.c_str());
            return 1;
        }
        std::shared_ptr<vx::db::Connection> conn = vx::db::openConnection({path, "DEMO", false});
        // The connection is registered with the default session. The returned handle is bound to a
        // Database named Data_Base, the name the screens' queries use.
        const vx::db::DbHandle handle = vx::db::Session::defaultSession().registerConnection(conn);
        vx::db::Database database;
        database.setDatabaseName(QStringLiteral("Data_Base"));
        database.setHandle(handle);
        vx::ui::Application app;
        // The global points at this stack object. It is reset to nullptr near the end, before
        // `app` goes out of scope.
        vx::data::ModuleApplication = &app;
        app.setOnException([](const std::exception& e) { std::fprintf(stderr, "tour: %s\n", e.what()); });

        vx::host::Tour tour(parser.value(QStringLiteral("out")));
        TourTeamsScreen screen;
        screen.narrow();
        tour.shoot(screen, QStringLiteral("10-browse-teams"));
        // The step has to be registered before B_FiltroClick, because that call does not return
        // while the dialog is open. The step fills in the criterion, the selected field and the
        // sort order, then shoots both tabs. Clicking OK closes the dialog, so B_FiltroClick
        // returns and shot 13 shows the filtered list.
        onNextModal([&](QWidget* w) {
            auto* d = static_cast<vx::framework::TF_FiltroGlobal*>(w);
            d->MemoWhere->setPlainText(QStringLiteral(" \"CODIGO_EQUIPE_VENDA\" >= 30 AND  \"DESCRICAO\" like '%Gro%'"));
            d->ListFieldWhere->setCurrentRow(1);
            d->setOrderCommaText(QStringLiteral("\"DESCRICAO desc\""));
            tour.shoot(*d, QStringLiteral("11-filter-criterion"));
            d->PageControl1->setCurrentIndex(1);
            tour.shoot(*d, QStringLiteral("12-filter-sort"));
            d->B_OK->click();
        });
        screen.B_FiltroClick();
        tour.shoot(screen, QStringLiteral("13-browse-filtered"));
        // The first pass (false) uses the narrow columns and writes 14-listing-portrait. The
        // second pass (true) uses the wide columns and writes 15-listing-landscape. Each pass
        // registers its step before B_PrintClick blocks, and sets Grid so the listing is built
        // from DBGrid1.
        for (const bool landscape : {false, true}) {
            if (landscape) screen.wide();
            else screen.narrow();
            onNextModal([&tour, landscape](QWidget* w) {
                w->resize(900, 700);
                tour.shoot(*w, landscape ? QStringLiteral("15-listing-landscape") : QStringLiteral("14-listing-portrait"));
                w->close();
            });
            screen.Grid = screen.DBGrid1;
            screen.B_PrintClick();
        }
        screen.close();

        // The team detail in consult mode: saving and new records are locked.
        {
            vx::sales::TF_Equipe teams;
            teams.show();
            // Shot 16 is skipped when the detail form global is null or the team query has no
            // rows.
            if (vx::sales::F_Equipe_Detalhe && teams.Q_Equipe->recordCount() > 0) {
                onNextModal([&tour](QWidget* w) {
                    tour.shoot(*w, QStringLiteral("16-team-detail-consult"));
                    w->close();
                });
                vx::sales::F_Equipe_Detalhe->ConsultaRegistro(*teams.Q_Equipe);
            }
            teams.close();
        }
        // Each file path the tour wrote is printed, one per line.
        for (const QString& f : tour.files()) std::printf("%s\n", f.toLocal8Bit().constData());
        // Teardown runs in this order: clear the global, detach the handle from the database, then
        // release it from the session.
        vx::data::ModuleApplication = nullptr;
        database.setHandle(0);
        vx::db::Session::defaultSession().releaseHandle(handle);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorex-framework-tour: %s\n", e.what());
        return 1;
    }
    return 0;
}
