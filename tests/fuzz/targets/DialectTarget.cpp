// The Oracle dialect (rewriter and execution): every input is one statement
// text, with a value bound to each of its parameters, run on a fresh copy of
// a database built once from the application's schema, so that nothing an
// input commits (DDL, COMMIT inside a block) reaches the next one.
#include "FuzzTargets.h"
#include "SchemaDatabase.h"

#include "platform/Exception.h"
#include "platform/db/sqlite/Connection.h"

#include <string>
#include <vector>

namespace vx::fuzz {

using vx::db::sqlite::Connection;

namespace {

const SchemaDatabase& databaseTemplate() {
    static const SchemaDatabase t;
    return t;
}

}  // namespace

void dialect(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SchemaDatabase& t = databaseTemplate();
    t.renew();
    Connection c(Connection::Options{t.work().toStdString(), "FUZZ", false});
    try {
        c.execute("BEGIN VOREX.SET_NLS_PARAMETERS; END;");
        // Parameters of the text get a value each, alternating kinds.
        std::vector<vx::db::BoundParam> params;
        int k = 0;
        for (const std::string& name : vx::db::sqlite::parameterNames(text)) {
            vx::db::Variant v = k % 3 == 0 ? vx::db::Variant(k) : k % 3 == 1 ? vx::db::Variant("12,5") : vx::db::Variant();
            params.push_back({name, v, vx::db::FieldType::Unknown});
            ++k;
        }
        c.execute(text, params);
    } catch (const vx::Exception&) {
        // An ORA- error: the expected outcome of most inputs.
    }
}

}  // namespace vx::fuzz
