// vorex-host: the demo host application of the Vorex module.
#include "host/BatchPrint.h"
#include "host/ConnectionWatch.h"
#include "host/DemoFailures.h"
#include "host/DemoDatabase.h"
#include "host/HostFretesScreen.h"
#include "host/HostLogin.h"
#include "host/HostMainWindow.h"
#include "host/HostOptions.h"
#include "host/HostSession.h"
#include "host/LookupMenu.h"
#include "host/ModuleLoader.h"
#include "host/SalesTeamTour.h"
#include "host/Tour.h"
#include "platform/Exception.h"
#include "platform/db/Variant.h"
#include "platform/soap/RegistryTools.h"
#include "platform/ui/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace {

int fail(const QString& message, bool gui) {
    std::fprintf(stderr, "vorex-host: %s\n", message.toLocal8Bit().constData());
    if (gui && QApplication::instance()) QMessageBox::critical(nullptr, QStringLiteral("Vorex"), message);
    return 1;
}

// Runs `step` once on the next modal window that `wanted` takes.
void onNextModal(std::function<bool(QWidget&)> wanted, std::function<void(QWidget&)> step) {
    auto* timer = new QTimer;  // deletes itself below
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, wanted = std::move(wanted), step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !wanted(*modal)) return;
        timer->stop();
        timer->deleteLater();
        step(*modal);
    });
    timer->start();
}

bool anyWindow(QWidget&) { return true; }

// Grabs the next modal window (a print preview) to a file and closes it.
void grabNextModal(vx::host::Tour& tour, const QString& name) {
    onNextModal(anyWindow, [&tour, name](QWidget& modal) {
        tour.shoot(modal, name);
        modal.close();
    });
}

// Runs `prepare` on the next modal window, then grabs it to a file and closes it.
void driveNextModal(vx::host::Tour& tour, const QString& name, std::function<void(QWidget&)> prepare) {
    onNextModal(anyWindow, [&tour, name, prepare = std::move(prepare)](QWidget& modal) {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        prepare(modal);
        tour.shoot(modal, name);
        modal.close();
    });
}

// Grabs the next message box (over whatever window is modal now) and answers it.
void grabNextMessageBox(vx::host::Tour& tour, const QString& name) {
    onNextModal([](QWidget& w) { return qobject_cast<QMessageBox*>(&w) != nullptr; },
                [&tour, name](QWidget& box) {
                    tour.shoot(box, name);
                    static_cast<QMessageBox&>(box).accept();
                });
}

// Grabs the accounting-inconsistency screen, prints its report (to a PDF, the
// tour having no printer) and keeps the report's first page as a picture.
void grabInconsistencies(vx::host::Tour& tour) {
    onNextModal(anyWindow, [&tour](QWidget& modal) {
        tour.shoot(modal, QStringLiteral("05-accounting-inconsistencies"));
        qputenv("VOREX_REPORT_PDF_DIR", tour.dir().toLocal8Bit());
        grabNextMessageBox(tour, QStringLiteral("05-accounting-inconsistencies-printed"));
        if (auto* print = modal.findChild<QAbstractButton*>(QStringLiteral("B_Imprime"))) print->click();
        qunsetenv("VOREX_REPORT_PDF_DIR");
        const QString pdf = QDir(tour.dir()).filePath(QStringLiteral("Relação Inconsistências Contabilização.pdf"));
        const QString page = QDir(tour.dir()).filePath(QStringLiteral("06-accounting-inconsistency-report"));
        if (QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                           QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, page}) == 0)
            tour.add(page + QStringLiteral(".png"));
        modal.close();
    });
}

template <typename T>
T* child(QWidget& w, const char* name) {
    return w.findChild<T*>(QString::fromLatin1(name));
}

// The lookups: a word search, and the multi-select lookup with ticks and red inactive rows.
void tourLookups(vx::host::Tour& tour) {
    if (!vx::host::moduleForm("F_PesquisaGlobal2")) return;
    driveNextModal(tour, QStringLiteral("07-lookup-word-search"), [](QWidget& d) {
        child<QComboBox>(d, "ComboBox2")->setCurrentIndex(0);  // "Contendo"
        child<QLineEdit>(d, "Word_Search")->setText(QStringLiteral("com"));
        child<QAbstractButton>(d, "B_Pesquisa")->click();
    });
    vx::host::pickRepresentanteByField();
    driveNextModal(tour, QStringLiteral("08-lookup-multi-select"), [](QWidget& d) {
        child<QAbstractButton>(d, "chkInativos")->click();  // both states: inactive rows in red
        for (int row : {1, 2, 4}) QMetaObject::invokeMethod(&d, "toggleTick", Qt::DirectConnection, Q_ARG(int, row));
    });
    // Inactive agents first, so that the shot shows some.
    vx::host::pickRepresentantesForReport(vx::host::LookupDemo::representantesComSelecao() +
                                          QStringLiteral(" ORDER BY ATIVO, CODIGO_REPRESENTANTE"));
}

void runTour(vx::host::HostMainWindow& window, const QString& dir) {
    vx::host::Tour tour(dir);
    tour.shoot(window, QStringLiteral("01-main-window"));
    vx::host::HostFretesScreen& fretes = window.freightScreen();
    // The first three bills; the list is re-queried after every print, so they are picked again each time.
    auto pickFirstBills = [&fretes] {
        std::vector<vx::db::Bookmark> marks;
        for (int r = 0; r < std::min(3, fretes.Q_Fretes->recordCount()); ++r) marks.push_back(fretes.Q_Fretes->bookmarkAt(r));
        fretes.DBGrid1->selectBookmarks(marks);
    };
    pickFirstBills();
    tour.shoot(fretes, QStringLiteral("02-freight-bills"));
    for (const QString& layout : {QStringLiteral("castelvo"), QStringLiteral("dunmora")}) {
        pickFirstBills();
        grabNextModal(tour, QStringLiteral("03-preview-") + layout);
        window.printBills(layout);
    }
    fretes.close();
    // A server error translated by the module's error dialog, then a refusal of the online accounting.
    grabNextModal(tour, QStringLiteral("04-error-dialog"));
    window.runDemo(vx::host::provokeServerError);
    grabInconsistencies(tour);
    window.runDemo(vx::host::provokeOnlineAccountingFailure);
    tourLookups(tour);
    salesTeamTour(tour, window);
    window.close();
    for (const QString& f : tour.files()) std::printf("%s\n", f.toLocal8Bit().constData());
}

// The SOAP registrations exist once the module is loaded; no database is needed.
int runSoapTool(const vx::host::HostOptions& options) {
    const vx::host::ModuleLoader module(options.modulePath.isEmpty() ? vx::host::ModuleLoader::defaultPath()
                                                                      : options.modulePath);
    if (options.registry) std::fputs(vx::soap::registryListing().c_str(), stdout);
    if (!options.wsdlDir.isEmpty()) {
        vx::soap::writeWsdl(options.wsdlDir);
        for (const QString& f : QDir(options.wsdlDir).entryList({QStringLiteral("*.wsdl")}, QDir::Files, QDir::Name))
            std::printf("%s\n", QDir(options.wsdlDir).filePath(f).toLocal8Bit().constData());
    }
    if (!options.sampleInterface.isEmpty())
        std::fputs(vx::soap::sampleEnvelope(options.sampleInterface, options.sampleOperation).c_str(), stdout);
    return 0;
}

// Whether the window can be shown: a display, or a platform the user chose.
bool displayAvailable() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

int usageError(const QString& message) {
    std::fprintf(stderr, "vorex-host: %s\n%s", message.toLocal8Bit().constData(),
                 vx::host::usageText().toLocal8Bit().constData());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Options are read and checked before the GUI application object exists:
    // made without a display, it aborts in the platform plug-in.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const auto options = vx::host::parseOptions(arguments, error);
    if (!options) return usageError(error);
    if (options->help) {
        std::fputs(vx::host::usageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    const bool gui = options->gui();
    if (gui && !displayAvailable())
        return usageError(QStringLiteral("no display (DISPLAY is not set) for the window"));
    // Batch work runs without a display. The window falls back to no display at all
    // rather than abort when the X display cannot be reached; that is reported below.
    const bool platformChosen = std::getenv("QT_QPA_PLATFORM") != nullptr;
    if (!platformChosen) {
        const char* display = std::getenv("DISPLAY");
        const char* windowing = display && *display ? "xcb;offscreen" : "wayland;offscreen";
        setenv("QT_QPA_PLATFORM", gui ? windowing : "offscreen", 1);
    }
    if (!std::getenv("LANG") || std::string(std::getenv("LANG")).empty()) setenv("LANG", "pt_BR.UTF-8", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const std::string dir = "/tmp/vorex-runtime-" + std::to_string(getuid());
        mkdir(dir.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }

    QApplication app(argc, argv);
    if (gui && !platformChosen && QGuiApplication::platformName() == QLatin1String("offscreen"))
        return usageError(QStringLiteral("cannot open the display for the window"));
    QApplication::setApplicationName(QStringLiteral("vorex-host"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vorex"));
    // Qt's own texts in the language handed to the module, whatever the system locale.
    vx::ui::installQtTranslations(vx::ui::interfaceLanguageOf(options->language));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Number and date formats of the module and the host.
    const QLocale locale(options->locale);
    QLocale::setDefault(locale);
    vx::db::FormatSettings::current() = vx::db::FormatSettings::fromLocale(locale);
    try {
        if (options->soapTool()) return runSoapTool(*options);
        // The server login's password is asked for when libpq has none (only with a display).
        vx::host::HostLogin login(gui ? vx::host::HostLogin::Ask(vx::host::askPasswordWithDialog)
                                      : vx::host::HostLogin::Ask());
        std::optional<vx::host::PreparedDatabase> database;
        std::unique_ptr<vx::host::HostSession> opened;
        if (!login.connect([&](const std::string& password) {
                database = vx::host::prepareDatabase(options->db, options->scale, options->seed, password);
                opened = std::make_unique<vx::host::HostSession>(*options, database->rolePassword, password);
            })) {
            std::fprintf(stderr, "vorex-host: conexão cancelada\n");
            return 0;
        }
        if (database->created)
            std::fprintf(stderr, "vorex-host: banco de dados de demonstração criado em %s\n",
                         vx::host::databaseName(options->db).toLocal8Bit().constData());
        vx::host::HostSession& session = *opened;
        session.writeHandOver(*options);
        const auto module = std::make_unique<vx::host::ModuleLoader>(
            options->modulePath.isEmpty() ? vx::host::ModuleLoader::defaultPath() : options->modulePath);
        module->dbSync(session.handle());
        if (!options->printLayout.isEmpty()) return vx::host::runBatchPrint(*options, *module);

        vx::host::HostMainWindow window(session, *module, options->company);
        if (!gui) {
            runTour(window, options->tourDir);
            return 0;
        }
        vx::host::ConnectionWatch watch(session, login, *options, *module, window, [&window] { window.sessionRenewed(); });
        window.setReconnect([&watch] { watch.reconnect(); });
        window.show();
        return app.exec();
    } catch (const vx::EDatabaseFileError& e) {
        return fail(vx::host::fileProblemMessage(e), gui);
    } catch (const vx::ELogonDenied& e) {
        return fail(e.passwordMissing() ? vx::host::missingPasswordHelp(e) : e.message(), gui);
    } catch (const vx::Exception& e) {
        // A well-formed password that the database does not take.
        if (e.message().startsWith(QLatin1String("ORA-01979")))
            return fail(QStringLiteral("A senha do papel do banco não confere com a do banco %1. ").arg(options->db) +
                            vx::host::rolePasswordHelp(),
                        gui);
        return fail(e.message(), gui);
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()), gui);
    }
}
