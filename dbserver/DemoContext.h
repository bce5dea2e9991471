#pragma once
// What the subjects of the demo data share while they write: the connection,
// the one random stream they all draw from, in a fixed order (so a seed gives
// the same rows), and the keys of the reference data that every later
// subject refers to.

#include "dbserver/DemoData.h"
#include "dbserver/DemoRandom.h"
#include "dbserver/DemoTables.h"
#include "platform/db/Connection.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vx::dbserver::demo {

using Params = std::vector<vx::db::BoundParam>;

// Keys and postal codes of the reference data, by index into the tables.
struct ReferenceKeys {
    std::vector<long long> cityIds;
    std::vector<std::vector<std::string>> cepsByCity;   // street codes
    std::vector<std::string> ruralCepByCity;
    std::vector<long long> groupIds;
    std::vector<long long> cargoIds;
};

class DemoContext {
public:
    DemoContext(vx::db::Connection& c, const DemoOptions& o) : c_(c), rnd_(o.seed), scale_(o.scale) {}
    DemoContext(const DemoContext&) = delete;
    DemoContext& operator=(const DemoContext&) = delete;

    Random& rnd() { return rnd_; }
    int scale() const { return scale_; }

    // Runs one statement; a failure names the statement's target, which the
    // server's message alone does not tell.
    void exec(const char* sql, const Params& params);
    long long nextKey(const std::string& sequence);

    const City& city(std::size_t i) const { return kCities.at(i); }
    std::size_t randomCity();
    std::string randomCep(std::size_t cityIndex);   // one of the city's street codes
    std::string streetAddress();                    // street and number

    ReferenceKeys reference;   // filled first, by addReferenceData

private:
    vx::db::Connection& c_;
    Random rnd_;
    const int scale_;
};

}  // namespace vx::dbserver::demo
