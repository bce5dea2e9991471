/*
 * Opens the host's own database connection and runs short statements on it under the name
 * "Host_Base". The constructor sets the server name and user, installs an afterConnect hook and
 * then opens the connection. The hook checks the role password, sets the role, runs the
 * session-settings block and sets the company. reconnect reopens the same object with a new login
 * password and writes the hand-over rows again. companyName and companyLogo read the EMPRESA row
 * whose code matches the company the package returns.
 */
#include "host/HostSession.h"

#include "host/DemoDatabase.h"

#include "platform/Exception.h"
#include "platform/db/Query.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vx::host {

// Each call makes a fresh query owned by the caller. It is tied to a connection only by the name
// "Host_Base", which the constructor also gives to database_.
std::unique_ptr<vx::db::Query> hostQuery(const QStringList& lines) {
    auto q = std::make_unique<vx::db::Query>();
    q->setDatabaseName(QStringLiteral("Host_Base"));
    q->setSQL(lines);
    return q;
}

HostSession::HostSession(const HostOptions& options, const QString& rolePassword, const std::string& loginPassword)
    : database_(std::make_unique<vx::db::Database>()) {
    database_->setLoginPassword(loginPassword);
    database_->setObjectName(QStringLiteral("HostDatabase"));
    database_->setDatabaseName(QStringLiteral("Host_Base"));
    database_->setParams({QStringLiteral("SERVER NAME=") + databaseName(options.db),
                          QStringLiteral("USER NAME=") + options.user});
    // The hook keeps its own copies of company and rolePassword, so it does not depend on options
    // after the constructor returns.
    const int company = options.company;
    database_->afterConnect = [rolePassword, company](vx::db::Database&) {
        // The password is pasted into the SET ROLE text rather than bound, so only upper-case
        // letters and digits pass. For example, "ABC123" passes, while "abc" or an empty string
        // throws.
        static const QRegularExpression wellFormed(QStringLiteral("^[A-Z0-9]+$"));
        if (!wellFormed.match(rolePassword).hasMatch())
            throw vx::EDatabaseError(QStringLiteral("The RolePassword setting is missing or malformed"));
        // The three statements run in turn on one query object. An exception from any of them
        // leaves the hook.
        auto q = hostQuery({QStringLiteral("SET ROLE VOREX_USER IDENTIFIED BY ") + rolePassword});
        q->execSQL();
        q->setSQL({QStringLiteral("BEGIN VOREX.SET_NLS_PARAMETERS; END;")});
        q->execSQL();
        q->setSQL({QStringLiteral("BEGIN VOREX.PKG_VOREX.SET_EMPRESA(:empresa); END;")});
        // The company code is bound as a float, so company 1 goes in as 1.0.
        q->paramByName(QStringLiteral("empresa")).setAsFloat(company);
        q->execSQL();
    };
    database_->open();
}

// Only the login password changes; the server name and user set by the constructor stay. options
// is used only for the hand-over rows.
void HostSession::reconnect(const HostOptions& options, const std::string& loginPassword) {
    database_->close();
    database_->setLoginPassword(loginPassword);
    database_->open();
    writeHandOver(options);
}

void HostSession::writeHandOver(const HostOptions& options) {
    auto q = hostQuery({QStringLiteral("insert into vorex.vorex_session (name, c_value, n_value) values (:name, :value, :ord)")});
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("LANGUAGE"), QString::number(options.language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)},
        {QStringLiteral("SERVER NAME"), databaseName(options.db)},
        {QStringLiteral("USER NAME"), options.user},
    };
    // Each row's name gets the prefix "*BDE*", and n_value numbers the rows 1 to 4. For example,
    // "*BDE*LANGUAGE" gets 1 and "*BDE*USER NAME" gets 4. Nothing here removes rows from earlier
    // calls.
    int order = 1;
    for (const auto& [name, value] : rows) {
        q->paramByName(QStringLiteral("name")).setAsString(QStringLiteral("*BDE*") + name);
        q->paramByName(QStringLiteral("value")).setAsString(value);
        q->paramByName(QStringLiteral("ord")).setAsFloat(order++);
        q->execSQL();
    }
}

QString HostSession::companyName() {
    auto q = hostQuery({QStringLiteral("SELECT RAZAO_SOCIAL FROM VOREX_FIS.EMPRESA"),
                        QStringLiteral(" WHERE CODIGO_EMPRESA = VOREX.PKG_VOREX.GET_EMPRESA")});
    q->open();
    // Gives an empty string when no EMPRESA row matches; otherwise it returns the first column of
    // the first row.
    return q->isEmpty() ? QString() : q->field(0).asString();
}

QImage HostSession::companyLogo() {
    auto q = hostQuery({QStringLiteral("SELECT LOGOTIPO FROM VOREX_FIS.EMPRESA"),
                        QStringLiteral(" WHERE CODIGO_EMPRESA = VOREX.PKG_VOREX.GET_EMPRESA")});
    q->open();
    QImage image;
    // Gives a null image when there is no row, the column is null, the value is not binary, or
    // QImage cannot decode the bytes.
    if (!q->isEmpty() && !q->field(0).isNull()) {
        const vx::db::Variant v = q->field(0).value();
        if (v.kind() == vx::db::Variant::Kind::Binary)
            image.loadFromData(reinterpret_cast<const uchar*>(v.bytes().data.data()),
                               static_cast<int>(v.bytes().data.size()));
    }
    return image;
}

}  // namespace vx::host
