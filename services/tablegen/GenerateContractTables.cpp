// Writes the contract tables (services/ContractTables.h) from the contract
// files: each file is read by ContractParser and each unit registered by
// ContractRegistrar on registries of its own, which checks the unit and
// resolves its types; the tables then record what was registered, with the
// namespace values as written (their hosts are the loading caller's).
// Usage: vorex-contract-tables OUT.cpp CONTRACTS_DIR FILE.contract...
#include "services/ContractError.h"
#include "services/ContractParser.h"
#include "services/ContractRegistrar.h"
#include "services/ContractTables.h"
#include "services/NamespaceHosts.h"

#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/TypeRegistry.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace vx::services;
using namespace vx::services::tables;
namespace soap = vx::soap;

const QLatin1String kNsKey{"ns"}, kActionKey{"action"}, kRnsKey{"rns"};

// Rows of every unit, as they will be written.
struct Tables {
    std::u16string text;
    std::vector<StringRow> strings;
    std::vector<NamespacePartRow> parts;
    std::vector<NamespaceRow> namespaces;
    std::vector<TypeRow> types;
    std::vector<FieldRow> fields;
    std::vector<ValueRow> values;
    std::vector<InterfaceRow> interfaces;
    std::vector<OperationRow> operations;
    std::vector<ParamRow> params;
    std::vector<UnitRow> units;
};

// One unit's rows: its strings and namespaces numbered from 0, each written once.
class UnitWriter {
public:
    UnitWriter(Tables& t, const ContractUnitText& unit, const QString& source)
        : t_(t), unit_(unit), source_(source) {}

    void write();

private:
    std::int32_t str(const QString& s) {
        const auto it = strings_.constFind(s);
        if (it != strings_.cend()) return *it;
        const auto index = static_cast<std::int32_t>(strings_.size());
        strings_.insert(s, index);
        t_.strings.push_back(StringRow{static_cast<std::uint32_t>(t_.text.size()), static_cast<std::uint32_t>(s.size())});
        t_.text.append(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
        return index;
    }
    std::int32_t optionalStr(const QString& s) { return s.isEmpty() ? kNone : str(s); }
    std::int32_t ns(QStringView raw) {
        const QString key = raw.toString();
        const auto it = namespaces_.constFind(key);
        if (it != namespaces_.cend()) return *it;
        const auto index = static_cast<std::int32_t>(namespaces_.size());
        namespaces_.insert(key, index);
        const std::vector<NamespacePart> parts = splitNamespace(raw);
        t_.namespaces.push_back(NamespaceRow{static_cast<std::uint32_t>(t_.parts.size()), static_cast<std::uint32_t>(parts.size())});
        for (const NamespacePart& p : parts)
            t_.parts.push_back(NamespacePartRow{static_cast<std::uint8_t>(p.kind),
                                                p.text.isEmpty() ? kNone : str(p.text.toString())});
        return index;
    }
    std::int32_t optionalNs(const ContractAttributes& a, QLatin1String key) { return a.has(key) ? ns(a.value(key)) : kNone; }
    std::int32_t ref(const soap::TypeInfo* type) const {
        if (!type) return kNone;
        if (type->kind() == soap::TypeKind::Builtin) return builtinRef(static_cast<int>(type->valueType()));
        return index_.at(type);
    }
    void writeTypes(const std::vector<const soap::TypeInfo*>& types);
    void writeInterfaces(const soap::InterfaceRegistry& interfaces);

    Tables& t_;
    const ContractUnitText& unit_;
    const QString& source_;
    QHash<QString, std::int32_t> strings_;
    QHash<QString, std::int32_t> namespaces_;
    std::map<const soap::TypeInfo*, std::int32_t> index_;
};

void UnitWriter::write() {
    soap::InterfaceRegistry interfaces;
    soap::TypeRegistry types;
    ContractRegistrar(NamespaceHosts{}, interfaces, types).registerUnit(unit_, source_);
    UnitRow row{};
    row.firstString = static_cast<std::uint32_t>(t_.strings.size());
    row.firstNamespace = static_cast<std::uint32_t>(t_.namespaces.size());
    row.name = str(unit_.name.toString());
    row.source = str(source_);
    const std::vector<const soap::TypeInfo*> registered = types.typesOfUnit(unit_.name);
    if (registered.size() != unit_.types.size())
        throw ContractError(QStringLiteral("%1: unit %2: types went missing").arg(source_, unit_.name));
    row.firstType = static_cast<std::uint32_t>(t_.types.size());
    row.typeCount = static_cast<std::uint32_t>(registered.size());
    row.firstInterface = static_cast<std::uint32_t>(t_.interfaces.size());
    row.interfaceCount = static_cast<std::uint32_t>(interfaces.size());
    writeTypes(registered);
    writeInterfaces(interfaces);
    row.stringCount = static_cast<std::uint32_t>(strings_.size());
    row.namespaceCount = static_cast<std::uint32_t>(namespaces_.size());
    t_.units.push_back(row);
}

void UnitWriter::writeTypes(const std::vector<const soap::TypeInfo*>& types) {
    for (std::size_t i = 0; i < types.size(); ++i) index_.emplace(types[i], static_cast<std::int32_t>(i));
    for (std::size_t i = 0; i < types.size(); ++i) {
        const ContractType& d = unit_.types[i];
        const soap::TypeInfo& type = *types[i];
        TypeRow row{};
        row.className = str(type.className());
        row.xmlName = str(type.xmlName());
        row.ns = kNone;
        row.base = kNone;
        row.item = kNone;
        row.itemName = kNone;
        switch (d.kind) {
            case ContractType::Kind::Record: {
                const auto& record = static_cast<const soap::RecordType&>(type);
                row.kind = TypeKind::Record;
                row.ns = ns(d.attributes.value(kNsKey));
                row.base = ref(record.base());
                row.first = static_cast<std::uint32_t>(t_.fields.size());
                row.count = static_cast<std::uint32_t>(record.ownFields().size());
                for (std::size_t k = 0; k < record.ownFields().size(); ++k) {
                    const soap::FieldInfo& f = record.ownFields()[k];
                    t_.fields.push_back(FieldRow{str(f.name), f.elementName == f.name ? kNone : str(f.elementName),
                                                 ref(f.type), f.flags, optionalStr(f.itemName),
                                                 optionalNs(d.fields[k].attributes, kNsKey)});
                }
                break;
            }
            case ContractType::Kind::Element:
                row.kind = TypeKind::Element;
                row.base = ref(&static_cast<const soap::RecordType&>(type).typeClass());
                break;
            case ContractType::Kind::Array: {
                const auto& array = static_cast<const soap::ArrayType&>(type);
                row.kind = TypeKind::Array;
                row.ns = ns(d.attributes.value(kNsKey));
                row.item = ref(&array.itemType());
                row.itemName = optionalStr(array.registeredItemName());
                break;
            }
            case ContractType::Kind::Enum: {
                const auto& e = static_cast<const soap::EnumType&>(type);
                row.kind = TypeKind::Enum;
                row.ns = ns(d.attributes.value(kNsKey));
                row.first = static_cast<std::uint32_t>(t_.values.size());
                row.count = static_cast<std::uint32_t>(e.count());
                for (int k = 0; k < e.count(); ++k)
                    t_.values.push_back(ValueRow{str(e.name(k)), e.text(k) == e.name(k) ? kNone : str(e.text(k))});
                break;
            }
            case ContractType::Kind::Simple:
                row.kind = TypeKind::Simple;
                row.ns = ns(d.attributes.value(kNsKey));
                row.item = static_cast<std::int32_t>(type.valueType());
                break;
        }
        t_.types.push_back(row);
    }
}

void UnitWriter::writeInterfaces(const soap::InterfaceRegistry& interfaces) {
    for (int i = 0; i < interfaces.size(); ++i) {
        const soap::InterfaceInfo& iface = interfaces.at(i);
        const ContractInterface& d = unit_.interfaces[static_cast<std::size_t>(i)];
        InterfaceRow row{};
        row.name = str(iface.name());
        row.ns = ns(d.attributes.value(kNsKey));
        row.encoding = iface.encoding() ? str(*iface.encoding()) : kNone;
        row.action = optionalNs(d.attributes, kActionKey);
        row.document = iface.style() == soap::InvokeStyle::Document;
        row.firstOperation = static_cast<std::uint32_t>(t_.operations.size());
        row.operationCount = static_cast<std::uint32_t>(iface.operations().size());
        t_.interfaces.push_back(row);
        for (std::size_t k = 0; k < iface.operations().size(); ++k) {
            const soap::OperationInfo& op = iface.operations()[k];
            const ContractOperation& od = d.operations[k];
            OperationRow o{};
            o.name = str(op.name);
            o.result = ref(op.result);
            o.methodInfo = op.methodInfoRegistered;
            o.returnName = optionalStr(op.returnName);
            o.resultFlags = op.resultInfo.flags;
            o.resultNs = optionalNs(od.attributes, kRnsKey);
            o.resultItem = optionalStr(op.resultInfo.itemName);
            o.firstParam = static_cast<std::uint32_t>(t_.params.size());
            o.paramCount = static_cast<std::uint32_t>(op.params.size());
            t_.operations.push_back(o);
            for (std::size_t m = 0; m < op.params.size(); ++m) {
                const soap::ParamInfo& p = op.params[m];
                t_.params.push_back(ParamRow{str(p.name), ref(p.type), static_cast<std::uint8_t>(p.direction),
                                             p.info.registered, p.info.flags, optionalNs(od.params[m].attributes, kNsKey),
                                             optionalStr(p.info.itemName)});
            }
        }
    }
}

// The C++ text of the tables.
class SourceWriter {
public:
    explicit SourceWriter(const Tables& t) : t_(t) {}
    std::string source() const;

private:
    static void number(std::string& out, long long n) { out += std::to_string(n); }
    template <typename Row, typename Fn>
    void table(std::string& out, const char* type, const char* name, const std::vector<Row>& rows, Fn fields) const {
        out += "constexpr " + std::string(type) + " " + name + "[] = {\n";
        for (const Row& r : rows) {
            out += "    {";
            fields(out, r);
            out += "},\n";
        }
        if (rows.empty()) out += "    {},\n";  // a table needs a row; the spans below leave it out
        out += "};\n";
    }
    std::string text() const;
    const Tables& t_;
};

std::string SourceWriter::text() const {
    // UTF-16 units as escapes where they are not plain ASCII; a hex escape ends its literal.
    std::string out = "constexpr char16_t kText[] =\n    u\"";
    std::size_t column = 0;
    for (const char16_t c : t_.text) {
        if (column > 100) {
            out += "\"\n    u\"";
            column = 0;
        }
        if (c >= 0x20 && c < 0x7f && c != u'"' && c != u'\\' && c != u'?') {
            out += static_cast<char>(c);
            ++column;
        } else {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\x%04x\" u\"", static_cast<unsigned>(c));
            out += escape;
            column += 12;
        }
    }
    out += "\";\n";
    return out;
}

std::string SourceWriter::source() const {
    std::string out =
        "// Generated by vorex-contract-tables from services/contracts; do not edit.\n"
        "#include \"services/ContractTables.h\"\n\n"
        "namespace vx::services::tables {\nnamespace {\n\n";
    out += text();
    const auto n = [&](long long v) {
        number(out, v);
        out += ',';
    };
    table(out, "StringRow", "kStrings", t_.strings, [&](std::string&, const StringRow& r) { n(r.offset); n(r.size); });
    table(out, "NamespacePartRow", "kParts", t_.parts, [&](std::string&, const NamespacePartRow& r) { n(r.kind); n(r.text); });
    table(out, "NamespaceRow", "kNamespaces", t_.namespaces,
          [&](std::string&, const NamespaceRow& r) { n(r.firstPart); n(r.partCount); });
    table(out, "TypeRow", "kTypes", t_.types, [&](std::string& o, const TypeRow& r) {
        o += "TypeKind(";
        number(o, static_cast<int>(r.kind));
        o += "),";
        n(r.className); n(r.xmlName); n(r.ns); n(r.base); n(r.item); n(r.itemName); n(r.first); n(r.count);
    });
    table(out, "FieldRow", "kFields", t_.fields, [&](std::string&, const FieldRow& r) {
        n(r.name); n(r.elementName); n(r.type); n(r.flags); n(r.itemName); n(r.ns);
    });
    table(out, "ValueRow", "kValues", t_.values, [&](std::string&, const ValueRow& r) { n(r.name); n(r.xmlName); });
    table(out, "InterfaceRow", "kInterfaces", t_.interfaces, [&](std::string&, const InterfaceRow& r) {
        n(r.name); n(r.ns); n(r.encoding); n(r.action); n(r.document); n(r.firstOperation); n(r.operationCount);
    });
    table(out, "OperationRow", "kOperations", t_.operations, [&](std::string&, const OperationRow& r) {
        n(r.name); n(r.result); n(r.methodInfo); n(r.returnName); n(r.resultFlags); n(r.resultNs); n(r.resultItem);
        n(r.firstParam); n(r.paramCount);
    });
    table(out, "ParamRow", "kParams", t_.params, [&](std::string&, const ParamRow& r) {
        n(r.name); n(r.type); n(r.direction); n(r.info); n(r.flags); n(r.ns); n(r.itemName);
    });
    table(out, "UnitRow", "kUnits", t_.units, [&](std::string&, const UnitRow& r) {
        n(r.name); n(r.source); n(r.firstString); n(r.stringCount); n(r.firstNamespace); n(r.namespaceCount);
        n(r.firstType); n(r.typeCount); n(r.firstInterface); n(r.interfaceCount);
    });
    const auto span = [&](const char* name, std::size_t size) {
        out += "    {" + std::string(name) + ", " + std::to_string(size) + "},\n";
    };
    out += "\nconstexpr ContractTables kTables{\n    {kText, " + std::to_string(t_.text.size()) + "},\n";
    span("kStrings", t_.strings.size());
    span("kParts", t_.parts.size());
    span("kNamespaces", t_.namespaces.size());
    span("kTypes", t_.types.size());
    span("kFields", t_.fields.size());
    span("kValues", t_.values.size());
    span("kInterfaces", t_.interfaces.size());
    span("kOperations", t_.operations.size());
    span("kParams", t_.params.size());
    span("kUnits", t_.units.size());
    out += "};\n\n}  // namespace\n\nconst ContractTables& contractTables() { return kTables; }\n\n}  // namespace vx::services::tables\n";
    return out;
}

int run(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vorex-contract-tables OUT.cpp CONTRACTS_DIR FILE.contract...\n");
        return 2;
    }
    const QDir base(QString::fromLocal8Bit(argv[2]));
    Tables tables;
    std::map<QString, QString> declaredIn;  // unit -> file
    for (int k = 3; k < argc; ++k) {
        QFile file(QString::fromLocal8Bit(argv[k]));
        if (!file.open(QIODevice::ReadOnly)) throw ContractError(QStringLiteral("cannot read %1").arg(file.fileName()));
        const QString source = base.relativeFilePath(file.fileName());
        const QString text = QString::fromUtf8(file.readAll());
        const Contract contract = parseContract(text, source);
        for (const ContractUnitText& unit : contract.units) {
            const QString name = unit.name.toString();
            if (const auto it = declaredIn.find(name); it != declaredIn.end())
                throw ContractError(QStringLiteral("%1: unit %2 is declared in %3 too").arg(source, name, it->second));
            declaredIn.emplace(name, source);
            UnitWriter(tables, unit, source).write();
        }
    }
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    const std::string text = SourceWriter(tables).source();
    // An unchanged table leaves the file as it was, so nothing is rebuilt for it.
    QFile old(out.fileName());
    if (old.open(QIODevice::ReadOnly) && old.readAll() == QByteArray::fromStdString(text)) return 0;
    old.close();
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), static_cast<qint64>(text.size())) < 0 || !out.commit())
        throw ContractError(QStringLiteral("cannot write %1").arg(out.fileName()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const vx::Exception& e) {
        std::fprintf(stderr, "vorex-contract-tables: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorex-contract-tables: %s\n", e.what());
    }
    return 1;
}
