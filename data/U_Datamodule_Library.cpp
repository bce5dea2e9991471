/*
 * Sets up the module's single connection on the "Data_Base" alias using the ORACLE driver and
 * parameters from ModuleSettings. It hooks an after-connect step that enables the role, sets NLS
 * parameters and selects the company. At creation it loads grid translations when their file
 * exists. GetParametrosSessao reads the host's handed-over session rows and then deletes them.
 * SetEmpresa switches the session's company.
 */
#include "data/U_Datamodule_Library.h"

#include "data/ModuleSettings.h"
#include "data/SharedRoutines.h"
#include "platform/Exception.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vx::data {

using vx::db::Query;

// All three components are Qt children of this object and are deleted with it; the afterConnect
// hook captures this.
TDataModule_Library::TDataModule_Library(QObject* owner)
    : QObject(owner),
      Database1(new vx::db::Database(this)),  // Qt parent ownership
      siLangDispatcher_Main(new vx::ui::LangDispatcher(this)),
      cxLocalizer(new vx::ui::GridLocalizer(this)) {
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setDatabaseName(QStringLiteral("Data_Base"));
    Database1->setDriverName(QStringLiteral("ORACLE"));
    Database1->setParams(builtInParams());
    Database1->afterConnect = [this](vx::db::Database& sender) { Database1AfterConnect(sender); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    // Closing an attached connection only forgets the host's handle.
    Database1->close();
}

QStringList TDataModule_Library::builtInParams() {
    // The engine-specific entries of the original driver (net protocol, schema
    // cache, batch and blob sizes, ...) have no meaning for our engine and are
    // dropped; server, user, password and company stay.
    QStringList params{QStringLiteral("SERVER NAME=") + configuredServerName(),
                       QStringLiteral("USER NAME=") + configuredUserName()};
    const QString password = configuredPassword();
    // The PASSWORD entry is left out when VOREX_DB_PASSWORD is unset or empty. DEFAULT COMPANY is
    // always 1 here.
    if (!password.isEmpty()) params << QStringLiteral("PASSWORD=") + password;
    params << QStringLiteral("DEFAULT COMPANY=1");
    return params;
}

QString TDataModule_Library::GetParametrosSessao() {
    auto q = newQuery({QStringLiteral("select * from vorex.vorex_session where name like '*BDE*%' order by n_value")},
                      QStringLiteral("data_base"));
    q->open();
    QStringList lines;
    for (q->first(); !q->eof(); q->next()) {
        QString name = q->fieldByName(QStringLiteral("name")).asString();
        // Row names carry the "*BDE*" marker; removing it leaves the parameter name, giving lines
        // such as "SERVER NAME=value".
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        lines << name + QLatin1Char('=') + q->fieldByName(QStringLiteral("c_value")).asString();
        // Besides the eof check, the loop also stops once recNo reaches recordCount.
        if (q->recNo() == q->recordCount()) break;
    }
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    q->close();
    // The rows are deleted only after their text is built and the cursor is closed, so a hand-over
    // is read once.
    q->setSQL({QStringLiteral("delete vorex.vorex_session where name like '*BDE*%'")});
    q->execSQL();
    return text;
}

void TDataModule_Library::Database1AfterConnect(vx::db::Database& Sender) {
    auto q = newQuery({});
    // The role password is 29 upper-case letters and digits; anything else
    // never reaches the statement text.
    const QString password = rolePassword();
    static const QRegularExpression wellFormed(QStringLiteral("^[A-Z0-9]+$"));
    // An empty or malformed password raises EDatabaseError before any statement runs, so the role,
    // NLS and company steps are all skipped.
    if (!wellFormed.match(password).hasMatch())
        throw vx::EDatabaseError(
            QStringLiteral("ORA-01979: missing or invalid password for role 'VOREX_USER' (check the RolePassword setting)"));
    // The steps run in order on one query: the role first, then the NLS settings, then the
    // company.
    q->setSQL({QStringLiteral("SET ROLE VOREX_USER IDENTIFIED BY ") + password});
    q->execSQL();
    q->setSQL({QStringLiteral("BEGIN VOREX.SET_NLS_PARAMETERS; END;")});
    q->execSQL();
    q->setSQL({QStringLiteral("BEGIN VOREX.PKG_VOREX.SET_EMPRESA(:empresa); END;")});
    double company = 1;
    bool found = false;
    const QString text = Sender.paramValue(QStringLiteral("DEFAULT COMPANY"), &found);
    // A missing or unparsable DEFAULT COMPANY falls back to 1. For example, "7" selects company 7,
    // while "abc" gives 1.
    if (!found || !vx::db::parseNumber(text, company)) company = 1;
    q->paramByName(QStringLiteral("empresa")).setAsFloat(company);
    q->execSQL();
}

void TDataModule_Library::DataModuleCreate() {
    const QString path = vx::ui::Application::executableDir() + QStringLiteral("/traducaodevexpress.ini");
    // If the file is missing or fails to load, the localizer stays inactive; language index 1 is
    // chosen only after a successful load.
    if (!QFileInfo::exists(path)) return;
    if (!cxLocalizer->loadFromFile(path)) return;
    cxLocalizer->setLanguageIndex(1);
    cxLocalizer->setActive(true);
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    // This is the same package call as the after-connect step, but it takes the caller's code
    // instead of the DEFAULT COMPANY parameter.
    auto q = newQuery({QStringLiteral("BEGIN VOREX.PKG_VOREX.SET_EMPRESA(:empresa); END;")});
    q->paramByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    q->execSQL();
}

}  // namespace vx::data
