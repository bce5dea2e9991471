#include "dbserver/DemoData.h"

#include "dbserver/DemoContext.h"
#include "dbserver/DemoSteps.h"
#include "platform/db/Connection.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace vx::dbserver {

namespace {

using vx::db::Connection;

// Open transaction that is rolled back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(c) { c_.startTransaction(); }
    ~Transaction()
    {
        if (open_) {
            try {
                c_.rollback();
            } catch (...) {
                // The original failure is what the caller needs to see.
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        c_.commit();
        open_ = false;
    }

private:
    Connection& c_;
    bool open_ = true;
};

// The subjects in the order of the random stream: each step draws from it
// where the one before stopped.
void fill(Connection& c, const DemoOptions& o)
{
    demo::DemoContext ctx(c, o);
    demo::addReferenceData(ctx);
    demo::addCompanies(ctx);
    demo::addConfiguration(ctx);
    const std::vector<demo::Employee> officeUsers = demo::addOfficeUsers(ctx);
    const demo::AgentsByType agents = demo::addSalesForce(ctx);
    demo::addSalesTeams(ctx, agents, officeUsers);
    const demo::Parties parties = demo::addEntities(ctx);
    const std::vector<demo::Employee> drivers = demo::addDrivers(ctx);
    const std::vector<long long> carriers = demo::addCarriers(ctx);
    demo::addFreightBills(ctx, parties, drivers, carriers);
    demo::addPendingInconsistencies(ctx);
}

}  // namespace

void generateDemoData(vx::db::Connection& c, const DemoOptions& o)
{
    if (o.scale < 1 || o.scale > 1000)
        throw std::invalid_argument("demo data scale must be between 1 and 1000, not " + std::to_string(o.scale));

    const auto existing = c.execute("SELECT COUNT(*) FROM VOREX.CONFIG_VOREX");
    if (!existing.rows.empty() && existing.rows.front().front().toInt() > 0)
        throw std::runtime_error("the database already holds data: VOREX.CONFIG_VOREX has its row");

    Transaction transaction(c);
    fill(c, o);
    transaction.commit();
}

}  // namespace vx::dbserver
