// The SOAP reader: the first byte of an input picks a record type of the
// registered contracts and an operation; the rest is read as that record and
// as the operation's response. Reading ends in a value or a SoapError, under
// the reader's caps (document size, text, elements, array items, depth).
#include "FuzzTargets.h"

#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/Record.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/TypeRegistry.h"
#include "platform/soap/XmlReader.h"
#include "services/Registration.h"

#include <QByteArray>

#include <cstdlib>
#include <vector>

namespace vx::fuzz {

namespace {

using namespace vx::soap;

struct Contracts {
    std::vector<const RecordType*> records;
    std::vector<std::pair<const InterfaceInfo*, const OperationInfo*>> operations;
    Contracts() {
        vx::services::registerAll();
        for (int i = 0; i < typeRegistry().size(); ++i) {
            const TypeInfo& t = typeRegistry().at(i);
            if (t.kind() == TypeKind::Record) records.push_back(static_cast<const RecordType*>(&t));
        }
        for (int i = 0; i < interfaceRegistry().size(); ++i) {
            const InterfaceInfo& iface = interfaceRegistry().at(i);
            for (const OperationInfo& op : iface.operations()) operations.emplace_back(&iface, &op);
        }
        if (records.empty() || operations.empty()) std::abort();
    }
};

const Contracts& contracts() {
    static const Contracts c;
    return c;
}

}  // namespace

void soapReader(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const Contracts& c = contracts();
    const QByteArray xml(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    // Small caps, so that an input reaches them quickly.
    ReadLimits limits;
    limits.maxDocumentBytes = 256 * 1024;
    limits.maxTextChars = 4096;
    limits.maxElements = 5000;
    limits.maxArrayItems = 500;
    try {
        const RecordType& type = *c.records[data[0] % c.records.size()];
        recordFromXml(type, xml, limits);
    } catch (const SoapError&) {
    }
    try {
        const auto& [iface, op] = c.operations[data[0] % c.operations.size()];
        readResponse(*iface, *op, xml, limits);
    } catch (const SoapError&) {
    }
}

}  // namespace vx::fuzz
