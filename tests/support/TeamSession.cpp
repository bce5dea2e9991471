/*
 * A second database session for tests, on a connection of its own. The constructor registers the
 * connection with the default Session and names a database object with a fresh alias, so that
 * queries reach this connection by that name; the destructor rolls back any open transaction and
 * releases the handle. begin, commit and rollback track an explicit transaction in
 * ownTransaction_. inTransaction runs work inside it when one is open, and otherwise in a short
 * transaction of its own. saveDescription and copyTeam change a sales team through the team
 * statements on this session.
 */
#include "support/TeamSession.h"

#include "platform/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "sales_teams/TeamStatements.h"

#include <atomic>

namespace vx::test {

namespace {
// The atomic counter gives every session its own alias, Outra_Sessao_0, Outra_Sessao_1 and so on,
// even when sessions are created from several threads.
QString nextAlias() {
    static std::atomic<int> n{0};
    return QStringLiteral("Outra_Sessao_%1").arg(n++);
}
}  // namespace

TeamSession::TeamSession(std::shared_ptr<vx::db::Connection> connection) : connection_(std::move(connection)) {
    handle_ = vx::db::Session::defaultSession().registerConnection(connection_);
    database_.setDatabaseName(nextAlias());
    database_.setHandle(handle_);
}

// A failed rollback is swallowed, so that the destructor never throws.
TeamSession::~TeamSession() {
    try {
        if (database_.inTransaction()) database_.rollback();
    } catch (...) {
        // The connection goes with the session anyway, and with it the transaction.
    }
    // The database object is detached from the handle before the handle is released, so it does
    // not keep a released handle.
    database_.setHandle(0);
    vx::db::Session::defaultSession().releaseHandle(handle_);
}

void TeamSession::begin() {
    database_.startTransaction();
    ownTransaction_ = true;
}

void TeamSession::commit() {
    database_.commit();
    ownTransaction_ = false;
}

void TeamSession::rollback() {
    database_.rollback();
    ownTransaction_ = false;
}

// With an explicit transaction open, work joins it and is neither committed nor rolled back here.
// Otherwise work gets its own transaction, committed on success and rolled back before any
// exception passes on.
template <typename Work>
void TeamSession::inTransaction(Work&& work) {
    if (ownTransaction_) {
        work();
        return;
    }
    database_.startTransaction();
    try {
        work();
        database_.commit();
    } catch (...) {
        database_.rollback();
        throw;
    }
}

// The edit stays cached in the query until applyUpdates writes it with the team statements.
// commitUpdates runs only after that has succeeded, so a failed apply leaves the cached change in
// place. A key with no team throws before any edit.
void TeamSession::saveDescription(double teamKey, const QString& description) {
    vx::db::Query equipe;
    equipe.setDatabaseName(database_.databaseName());
    equipe.setSQL(teams::equipeSelect());
    equipe.setCachedUpdates(true);
    vx::db::UpdateSQL update;
    update.insertSQL = teams::equipeInsert();
    update.modifySQL = teams::equipeModify();
    update.deleteSQL = teams::equipeDelete();
    update.lockSQL = teams::equipeLock();
    equipe.setUpdateObject(&update);
    equipe.open();
    if (!equipe.locate(QStringLiteral("ID_EQUIPE_VENDA"), {vx::db::Variant(teamKey)}))
        throw vx::Exception(QStringLiteral("no team %1").arg(teamKey));
    equipe.edit();
    equipe.fieldByName(QStringLiteral("DESCRICAO")).setAsString(description);
    equipe.post();
    inTransaction([&] { equipe.applyUpdates(); });
    equipe.commitUpdates();
}

// Refuses a code that is already counted in use, draws the new key from the sequence straight on
// the connection, then runs the copy statement with both keys, the new code and the description.
void TeamSession::copyTeam(double fromKey, double newCode, const QString& description) {
    vx::db::Query existe;
    existe.setDatabaseName(database_.databaseName());
    existe.setSQL(teams::codigoExistente());
    existe.paramByName(QStringLiteral("CODIGO")).setAsFloat(newCode);
    existe.open();
    if (existe.fieldByName(QStringLiteral("QTDE")).asInteger() > 0)
        throw vx::Exception(QStringLiteral("code %1 exists").arg(newCode));
    const double key =
        connection_->execute("SELECT VOREX_VEN.SQ_EQUIPE_VENDA.NEXTVAL FROM DUAL").rows.at(0).at(0).toDouble();
    vx::db::Query copia;
    copia.setDatabaseName(database_.databaseName());
    copia.setSQL(teams::copiaEquipe());
    copia.paramByName(QStringLiteral("n_id_equipe_venda")).setAsFloat(key);
    copia.paramByName(QStringLiteral("codigo_equipe_venda")).setAsFloat(newCode);
    copia.paramByName(QStringLiteral("descricao")).setAsString(description);
    copia.paramByName(QStringLiteral("id_equipe_venda")).setAsFloat(fromKey);
    copia.execSQL();
}

}  // namespace vx::test
