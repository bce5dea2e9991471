/*
 * Gives each service test a clean slate: SetUp tears down all registrations and then registers
 * every unit again, and TearDown tears down once more so no test sees another test's interfaces or
 * types. The look-up helpers read the shared interface and type registries. When a look-up comes
 * back null they throw std::runtime_error naming the missing item, so the test ends with a message
 * rather than dereferencing null. dataContract builds the namespace string that checks compare
 * against, from the data-contract host, a fixed path and a CLR namespace.
 */
#pragma once
// Fresh registries with every service unit registered, and helpers to look into them.

#include "services/NamespaceHosts.h"
#include "services/Registration.h"
#include "services/ServiceUnit.h"
#include "services/Units.h"

#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/TypeRegistry.h"

#include <gtest/gtest.h>

namespace vx::services::test {

// Whether the cargo-integration contracts are part of this build.
inline bool cargoContractsPresent() {
    // Each unit is cast to ContractUnit to ask hasContract. The first unit without a contract
    // returns false, so the result is true only when all four have theirs.
    for (ServiceUnit* u : {&units::WSCargas(), &units::WSNFe(), &units::WSCTe(), &units::WSMDFe()})
        if (!static_cast<ContractUnit*>(u)->hasContract()) return false;
    return true;
}

// finalizeAll runs first, then the loop below drains any start counts still left. The registries
// are cleared last, after every unit has been finalized.
inline void resetRegistrations() {
    finalizeAll();
    // Units whose start counters are still up (a test that started one twice) are stopped too.
    for (ServiceUnit* u : serviceUnits())
        while (u->startCount() > 0) u->finalize();
    soap::interfaceRegistry().clear();
    soap::typeRegistry().clear();
}

class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetRegistrations();
        registerAll();
    }
    void TearDown() override { resetRegistrations(); }

    // Throws rather than returning null, so op() and field() can build on the returned reference
    // without their own null checks.
    static const soap::InterfaceInfo& iface(const char* name) {
        const soap::InterfaceInfo* i = soap::interfaceRegistry().find(QString::fromLatin1(name));
        if (!i) throw std::runtime_error(std::string("interface not registered: ") + name);
        return *i;
    }
    static const soap::OperationInfo& op(const char* ifaceName, const char* name) {
        const soap::OperationInfo* o = iface(ifaceName).operation(QString::fromLatin1(name));
        if (!o) throw std::runtime_error(std::string("operation not registered: ") + name);
        return *o;
    }
    static const soap::TypeInfo& type(const char* unit, const char* className) {
        const soap::TypeInfo* t = soap::typeRegistry().findClass(QString::fromLatin1(unit), QString::fromLatin1(className));
        if (!t) throw std::runtime_error(std::string("class not registered: ") + unit + "." + className);
        return *t;
    }
    static const soap::RecordType& record(const char* unit, const char* className) {
        return static_cast<const soap::RecordType&>(type(unit, className));
    }
    static const soap::FieldInfo& field(const char* unit, const char* className, const char* fieldName) {
        const soap::RecordType& r = record(unit, className);
        // indexOf gives a negative index for an unknown field name, and that case throws before
        // r.field is reached.
        const int i = r.indexOf(QString::fromLatin1(fieldName));
        if (i < 0) throw std::runtime_error(std::string("no field ") + fieldName);
        return r.field(i);
    }
    static QString dataContract(const char* clrNamespace) {
        // For a clrNamespace of "A.B" this yields the data-contract host followed by
        // "/2004/07/A.B".
        return NamespaceHosts().dataContractHost + QStringLiteral("/2004/07/") + QLatin1String(clrNamespace);
    }
};

}  // namespace vx::services::test
