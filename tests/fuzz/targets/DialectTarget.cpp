// libFuzzer target for the Oracle dialect: every input is one statement text,
// translated and run on a database built from the application's schema. The
// run must end in rows or an ORA- error: never a crash, a leak or undefined
// behaviour (built with AddressSanitizer and UBSan by tests/fuzz/run).
#include "platform/Exception.h"
#include "platform/db/sqlite/Connection.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

vx::db::sqlite::Connection& connection() {
    static std::unique_ptr<vx::db::sqlite::Connection> conn = [] {
        auto c = std::make_unique<vx::db::sqlite::Connection>(
            vx::db::sqlite::Connection::Options{":memory:", "FUZZ", true});
        QFile schema(QStringLiteral(VOREX_SCHEMA_SQL));
        if (!schema.open(QIODevice::ReadOnly)) std::abort();
        c->createSchema(schema.readAll().toStdString(), "fuzz-role-password");
        c->execute("BEGIN VOREX.SET_NLS_PARAMETERS; END;");
        return c;
    }();
    return *conn;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto& c = connection();
    try {
        // Parameters of the text get a value each, alternating kinds.
        std::vector<vx::db::sqlite::BoundParam> params;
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
    // Each input starts from the same data.
    c.rollback();
    c.clearTranslationCache();
    return 0;
}
