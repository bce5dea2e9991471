/*
 * Wraps the connection for the demo steps: statements, sequence keys, and random picks of cities,
 * postal codes and street addresses from the context's one generator.
 */
#include "dbserver/DemoContext.h"

#include "dbserver/DemoText.h"

#include <exception>
#include <stdexcept>
#include <string_view>

namespace vx::dbserver::demo {

void DemoContext::exec(const char* sql, const Params& params)
{
    try {
        c_.execute(sql, params);
    } catch (const std::exception& e) {
        const std::string_view text(sql);
        // The rethrow is always a std::runtime_error holding the server text and up to 48
        // characters of the statement.
        throw std::runtime_error(std::string(e.what()) + " [demo data: " + std::string(text.substr(0, 48)) + "...]");
    }
}

long long DemoContext::nextKey(const std::string& sequence)
{
    const auto rs = c_.execute("SELECT " + sequence + ".NEXTVAL FROM DUAL");
    // Returns the first column of the first row; at throws if the query returned no row.
    return rs.rows.at(0).at(0).toInt();
}

std::size_t DemoContext::randomCity() { return static_cast<std::size_t>(rnd_.between(0, kCities.size() - 1)); }

std::string DemoContext::randomCep(std::size_t cityIndex) { return rnd_.pick(reference.cepsByCity.at(cityIndex)); }

std::string DemoContext::streetAddress()
{
    return str(rnd_.pick(kStreets)) + ", " + std::to_string(rnd_.between(12, 4890));
}

}  // namespace vx::dbserver::demo
