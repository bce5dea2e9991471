#pragma once
// Another user of the sales-team screen: a session of its own on the test's
// database that changes and copies teams through the screen's own statements
// and datasets (tests/sales_teams/TeamStatements.h), as a second host would.
// Tests use it in their own process and, through tests/team_session, in a
// process of its own.

#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <QString>

#include <memory>

namespace vx::test {

class TeamSession {
public:
    explicit TeamSession(std::shared_ptr<vx::db::Connection> connection);
    ~TeamSession();
    TeamSession(const TeamSession&) = delete;
    TeamSession& operator=(const TeamSession&) = delete;

    vx::db::Connection& connection() { return *connection_; }
    // A transaction left open across the calls below (they otherwise commit their own).
    void begin();
    void commit();
    void rollback();
    // The team's description changed as the detail form saves it: the browse
    // query's record in edit, posted, and its cached update applied (lock
    // statement, then modify statement).
    void saveDescription(double teamKey, const QString& description);
    // The copy dialog's check and the copy block, with a new key from the
    // team sequence, as the browse screen's "Copiar" runs them. Throws the
    // server's failure as it came.
    void copyTeam(double fromKey, double newCode, const QString& description);

private:
    // Runs `work` inside the open transaction, or in one of its own.
    template <typename Work>
    void inTransaction(Work&& work);

    std::shared_ptr<vx::db::Connection> connection_;
    vx::db::DbHandle handle_ = 0;
    vx::db::Database database_;
    bool ownTransaction_ = false;
};

}  // namespace vx::test
