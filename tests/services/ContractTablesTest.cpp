// The build's contract tables register exactly what reading the contract
// files registers: each unit on registries of its own, compared property by
// property, under the placeholder hosts and under a caller's; and the whole
// load, compared by its registry listing and its WSDL files.
#include "services/ServicesFixture.h"

#include "services/ContractParser.h"
#include "services/ContractError.h"
#include "services/ContractRegistrar.h"
#include "services/ContractTables.h"
#include "services/TableRegistrar.h"

#include "platform/soap/RegistryTools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

using namespace vx::soap;
using namespace vx::services;
using namespace vx::services::test;

namespace {

// Every contract file of the source tree, read and parsed now.
struct ContractFiles {
    // A deque never moves its elements when more are pushed at the end, so the views the contracts
    // hold into earlier texts keep pointing at the same strings.
    std::deque<QString> texts;  // the contracts view them
    std::deque<Contract> contracts;

    // Reads every *.contract file under the contracts directory, subdirectories included. An
    // unreadable file throws, and so does a parse error, out of the constructor. Each contract's
    // source is its path relative to that directory.
    ContractFiles() {
        const QDir base(QStringLiteral(VOREX_CONTRACTS_DIR));
        QDirIterator it(base.path(), {QStringLiteral("*.contract")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + file.fileName().toStdString());
            texts.push_back(QString::fromUtf8(file.readAll()));
            contracts.push_back(parseContract(texts.back(), base.relativeFilePath(file.fileName())));
        }
    }
    // The declaration of a unit and its file; null when no file declares it.
    std::pair<const ContractUnitText*, QString> unit(QStringView name) const {
        // When several files declare the same name, the first one found wins.
        for (const Contract& c : contracts)
            if (const ContractUnitText* u = c.unit(name)) return {u, c.source};
        return {nullptr, {}};
    }
    // The names are sorted so that comparing them with the tables ignores the order of the files.
    QStringList unitNames() const {
        QStringList names;
        for (const Contract& c : contracts)
            for (const ContractUnitText& u : c.units) names << u.name.toString();
        names.sort();
        return names;
    }
};

// Built on the first call and shared by every test in the process, so the files are read and
// parsed once.
const ContractFiles& files() {
    static const ContractFiles f;
    return f;
}

// The row's name is an index counted from its firstString. That string row gives an offset and a
// size into the tables' single shared text.
QString unitName(const tables::UnitRow& u) {
    const tables::ContractTables& t = tables::contractTables();
    const tables::StringRow& s = t.strings[u.firstString + static_cast<std::uint32_t>(u.name)];
    return QStringView(t.text.substr(s.offset, s.size)).toString();
}

// Builtins print as "xsd:" + class name, other types as unit.class, and null as "-". Types are
// thus compared by name, not by address, across separate registries.
QString typeName(const TypeInfo* t) {
    if (!t) return QStringLiteral("-");
    return t->kind() == TypeKind::Builtin ? QStringLiteral("xsd:") + t->className() : t->unit() + u'.' + t->className();
}

QString optional(const std::optional<QString>& v) { return v ? QStringLiteral("'%1'").arg(*v) : QStringLiteral("none"); }

// Folds the PartInfo fields shared by results and parameters into one piece of text.
QString part(const PartInfo& p) {
    return QStringLiteral("registered=%1 ns='%2' item='%3' flags=%4").arg(p.registered).arg(p.ns, p.itemName).arg(p.flags);
}

using Lines = std::vector<std::string>;

// Every property the registries hold, one line each, in registration order.
Lines describe(const InterfaceRegistry& interfaces, const TypeRegistry& types) {
    // Describes interfaces, their operations and parameters first, then every type with details
    // for its kind. Lines follow registration order, so a difference in order shows up as a
    // difference too.
    QStringList lines;
    for (int i = 0; i < interfaces.size(); ++i) {
        const InterfaceInfo& f = interfaces.at(i);
        lines << QStringLiteral("interface %1 unit=%2 ns='%3' encoding=%4 action=%5 style=%6")
                     .arg(f.name(), f.unit(), f.ns(), optional(f.encoding()), optional(f.soapActionPattern()))
                     .arg(static_cast<int>(f.style()));
        for (const OperationInfo& op : f.operations()) {
            lines << QStringLiteral("  op %1 result=%2 methodInfo=%3 return='%4' element='%5' %6")
                         .arg(op.name, typeName(op.result))
                         .arg(op.methodInfoRegistered)
                         .arg(op.returnName, op.returnElementName(f.style()), part(op.resultInfo));
            for (const ParamInfo& p : op.params)
                lines << QStringLiteral("    param %1 %2 dir=%3 %4")
                             .arg(p.name, typeName(p.type))
                             .arg(static_cast<int>(p.direction))
                             .arg(part(p.info));
        }
    }
    for (int i = 0; i < types.size(); ++i) {
        const TypeInfo& t = types.at(i);
        lines << QStringLiteral("type %1 kind=%2 xml='%3' ns='%4' external='%5' value=%6")
                     .arg(typeName(&t))
                     .arg(static_cast<int>(t.kind()))
                     .arg(t.xmlName(), t.ns(), t.externalName())
                     .arg(static_cast<int>(t.valueType()));
        // This line appears only when findClass returns some other type or none, which makes
        // lookup mismatches part of the comparison.
        if (types.findClass(t.unit(), t.className()) != &t) lines << QStringLiteral("  not found by its class");
        switch (t.kind()) {
            case TypeKind::Record: {
                const auto& r = static_cast<const RecordType&>(t);
                lines << QStringLiteral("  base=%1 element=%2 typeClass=%3 sealed=%4 own=%5")
                             .arg(typeName(r.base()))
                             .arg(r.isElementClass())
                             .arg(typeName(&r.typeClass()))
                             .arg(r.sealed())
                             .arg(r.ownFields().size());
                for (int k = 0; k < r.fieldCount(); ++k) {
                    const FieldInfo& f = r.field(k);
                    lines << QStringLiteral("  field %1 element='%2' %3 flags=%4 item='%5' ns='%6' of=%7 elementNs='%8' items='%9'")
                                 .arg(f.name, f.elementName, typeName(f.type))
                                 .arg(f.flags)
                                 .arg(f.itemName, f.ns, typeName(f.declaringType), f.elementNamespace(), f.effectiveItemName());
                }
                break;
            }
            case TypeKind::Array: {
                const auto& a = static_cast<const ArrayType&>(t);
                lines << QStringLiteral("  items %1 registered='%2' name='%3'")
                             .arg(typeName(&a.itemType()), a.registeredItemName(), a.itemName());
                break;
            }
            case TypeKind::Enum: {
                const auto& e = static_cast<const EnumType&>(t);
                for (int k = 0; k < e.count(); ++k) lines << QStringLiteral("  value %1 '%2'").arg(e.name(k), e.text(k));
                break;
            }
            case TypeKind::Simple:
            case TypeKind::Builtin: break;
        }
    }
    Lines out;
    for (const QString& line : lines) out.push_back(line.toStdString());
    return out;
}

// Empty when both are alike; else where they first differ, and how.
std::string firstDifference(const Lines& got, const Lines& expected) {
    // The shorter length is compared first, so lines missing only at the end are reported as a
    // line count.
    for (std::size_t k = 0; k < std::min(got.size(), expected.size()); ++k)
        if (got[k] != expected[k]) return "line " + std::to_string(k) + ":\n  got      " + got[k] + "\n  expected " + expected[k];
    if (got.size() != expected.size())
        return std::to_string(got.size()) + " lines, expected " + std::to_string(expected.size());
    return {};
}

// Every host differs from the defaults, so a namespace the table path expands differently from the
// text path, or leaves unexpanded, shows up as a difference.
NamespaceHosts callersHosts() {
    NamespaceHosts hosts;
    hosts.defaultNamespace = QStringLiteral("http://services.example/");
    hosts.dataContractHost = QStringLiteral("http://contracts.example");
    hosts.serializationHost = QStringLiteral("http://serialization.example");
    hosts.serviceHosts.insert(QStringLiteral("ravex"), QStringLiteral("http://ravex.example"));
    hosts.serviceHosts.insert(QStringLiteral("pamcard"), QStringLiteral("http://pamcard.example"));
    return hosts;
}

struct HostsCase {
    const char* name;
    NamespaceHosts hosts;
};

// A static array, so that the addresses of its entries can serve as test parameters.
const HostsCase kHosts[] = {{"placeholders", NamespaceHosts{}}, {"callers", callersHosts()}};

TEST(ContractTables, HoldEveryUnitOfTheContractFiles) {
    QStringList names;
    for (const tables::UnitRow& u : tables::contractTables().units) names << unitName(u);
    names.sort();
    EXPECT_EQ(names, files().unitNames());
}

class ContractTablesUnits : public ::testing::TestWithParam<const HostsCase*> {};

// For each unit, both registrars write into fresh registries of their own, and their counts are
// compared before the full descriptions. ASSERT_GT requires every unit to register at least one
// interface. An ASSERT inside the loop ends the whole test at that unit.
TEST_P(ContractTablesUnits, RegisterEachUnitAsItsTextDoes) {
    const NamespaceHosts& hosts = GetParam()->hosts;
    for (const tables::UnitRow& row : tables::contractTables().units) {
        const QString name = unitName(row);
        SCOPED_TRACE(name.toStdString());
        const auto [text, source] = files().unit(name);
        ASSERT_NE(text, nullptr);
        InterfaceRegistry fromTextInterfaces, fromTablesInterfaces;
        TypeRegistry fromTextTypes, fromTablesTypes;
        const RegistrationCounts a = ContractRegistrar(hosts, fromTextInterfaces, fromTextTypes).registerUnit(*text, source);
        const RegistrationCounts b = TableRegistrar(hosts, fromTablesInterfaces, fromTablesTypes).registerUnit(row);
        EXPECT_EQ(a.interfaces, b.interfaces);
        EXPECT_EQ(a.operations, b.operations);
        EXPECT_EQ(a.types, b.types);
        ASSERT_GT(b.interfaces, 0);
        const Lines expected = describe(fromTextInterfaces, fromTextTypes);
        EXPECT_EQ(firstDifference(describe(fromTablesInterfaces, fromTablesTypes), expected), "");
        // A second registration of the unit is refused as the text's is, and changes nothing.
        EXPECT_THROW(TableRegistrar(hosts, fromTablesInterfaces, fromTablesTypes).registerUnit(row), ContractError);
        EXPECT_EQ(firstDifference(describe(fromTablesInterfaces, fromTablesTypes), expected), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, ContractTablesUnits, ::testing::Values(&kHosts[0], &kHosts[1]),
                         [](const ::testing::TestParamInfo<const HostsCase*>& info) { return std::string(info.param->name); });

// The lines of every WSDL file in the folder, each file's led by its name.
Lines wsdlFiles(const QString& dir) {
    Lines lines;
    for (const QString& name : QDir(dir).entryList({QStringLiteral("*.wsdl")}, QDir::Files, QDir::Name)) {
        lines.push_back("file " + name.toStdString());
        QFile f(QDir(dir).filePath(name));
        if (!f.open(QIODevice::ReadOnly)) lines.push_back("unreadable");
        for (const QByteArray& line : f.readAll().split('\n')) lines.push_back(line.toStdString());
    }
    return lines;
}

// The expected state is built first: the units are registered from their text in serviceUnits()
// order, units without a contract file are skipped, and the result is saved as description lines,
// a listing and WSDL files. Then the registries are reset and the real load runs.
TEST(ContractTables, TheLoadRegistersWhatTheContractTextsRegister) {
    resetRegistrations();
    // The contract units in load order, registered from their text.
    const NamespaceHosts hosts;
    for (ServiceUnit* unit : serviceUnits()) {
        const auto [text, source] = files().unit(unit->name());
        if (text) ContractRegistrar(hosts, interfaceRegistry(), typeRegistry()).registerUnit(*text, source);
    }
    const Lines expected = describe(interfaceRegistry(), typeRegistry());
    const std::string expectedListing = registryListing();
    QTemporaryDir dir;
    writeWsdl(dir.filePath(QStringLiteral("text")));
    resetRegistrations();

    registerAll();
    EXPECT_EQ(firstDifference(describe(interfaceRegistry(), typeRegistry()), expected), "");
    EXPECT_EQ(registryListing(), expectedListing);
    writeWsdl(dir.filePath(QStringLiteral("tables")));
    const Lines fromText = wsdlFiles(dir.filePath(QStringLiteral("text")));
    // One WSDL file is expected per registered interface, counted by the lines that start with
    // "file ".
    EXPECT_EQ(std::count_if(fromText.begin(), fromText.end(), [](const std::string& l) { return l.rfind("file ", 0) == 0; }),
              interfaceRegistry().size());
    EXPECT_EQ(firstDifference(wsdlFiles(dir.filePath(QStringLiteral("tables"))), fromText), "");
    // The reset leaves no registrations behind for the tests that follow.
    resetRegistrations();
}

}  // namespace
