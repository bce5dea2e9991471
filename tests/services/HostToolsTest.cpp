// The host's batch tools: WSDL files that standard tools validate, and sample
// request envelopes.
#include "services/ServicesFixture.h"

#include "platform/soap/RegistryTools.h"

#include "soap/SchemaCheck.h"
#include "soap/XmlOutline.h"

#include "platform/soap/Call.h"
#include "platform/soap/SampleValues.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/WsdlWriter.h"
#include "platform/soap/TypeRegistry.h"
#include "platform/soap/InterfaceRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vx::soap;
using namespace vx::services;
using namespace vx::services::test;
using vx::soap::test::outline;

namespace {

using HostToolsTest = ServicesFixture;

// Returns the whole file, or an empty array when it cannot be opened. A missing output file then
// fails the contains or equality checks that follow, rather than throwing.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(HostToolsTest, WritesOneWsdlPerInterface) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("wsdl"));
    // The "wsdl" subfolder is not created here, so the count check below passes only if writeWsdl
    // makes the folder itself.
    writeWsdl(out);
    // Only *.wsdl files are listed, sorted by name. The encoding schema written beside them is
    // therefore not counted, and this same list is scanned again further down.
    const QStringList files = QDir(out).entryList({QStringLiteral("*.wsdl")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files.size(), interfaceRegistry().size());
    // One document of each kind is spot-checked: the address carries the placeholder endpoint, a
    // nillable element, a lax xsd:any, an unqualified "arg0" part, an unbounded repeated field,
    // and an rpc operation with its soapAction.
    const QByteArray ravex = readFile(QDir(out).filePath(QStringLiteral("SiviraFullWebServiceSoap.wsdl")));
    EXPECT_TRUE(ravex.contains("<soap:address location=\"http://endpoint.placeholder.invalid/SiviraFullWebServiceSoap\"/>"));
    EXPECT_TRUE(ravex.contains("<xsd:element name=\"Retorno\" type=\"tns:Retorno\" nillable=\"true\"/>"));
    EXPECT_TRUE(ravex.contains("<xsd:any namespace=\"http://www.w3.org/2001/XMLSchema\" processContents=\"lax\"/>"));
    const QByteArray pamcard = readFile(QDir(out).filePath(QStringLiteral("WSTransacional.wsdl")));
    EXPECT_TRUE(pamcard.contains("name=\"arg0\" form=\"unqualified\""));
    EXPECT_TRUE(pamcard.contains("<xsd:element name=\"fields\" type=\"tns:fieldTO\" minOccurs=\"0\" maxOccurs=\"unbounded\""));
    const QByteArray atm = readFile(QDir(out).filePath(QStringLiteral("ATMWebSvrPortType.wsdl")));
    EXPECT_TRUE(atm.contains("soapAction=\"urn:ATMWebSvr#averbaATM\" style=\"rpc\""));
    // A folder under /proc cannot be created on Linux, so a write there must surface as SoapError
    // and not fail quietly.
    EXPECT_THROW(writeWsdl(QStringLiteral("/proc/no/such/folder")), SoapError);
    // Encoded arrays refer to the SOAP encoding schema, shipped beside the documents for offline tools.
    EXPECT_EQ(readFile(QDir(out).filePath(QLatin1String(kSoapEncodingSchemaFile))), soapEncodingSchema());
    // Counts the documents that use encoded arrays. Each one must import the encoding namespace by
    // the relative file name checked just above.
    int encoded = 0;
    for (const QString& f : files) {
        const QByteArray wsdl = readFile(QDir(out).filePath(f));
        if (!wsdl.contains("soapenc:Array")) continue;
        ++encoded;
        EXPECT_TRUE(wsdl.contains("<xsd:import namespace=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                                  "schemaLocation=\"soap-encoding.xsd\"/>"))
            << f.toStdString();
    }
    // Requiring at least one encoded document keeps the import loop from passing vacuously.
    EXPECT_GT(encoded, 0);
}

// Parameterised by interface name, so each interface's document is validated as its own test case.
class WsdlValidation : public ServicesFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(WsdlValidation, SchemasCompileAndSampleRequestsValidate) {
    if (!vx::soap::test::hasXmllint()) GTEST_SKIP() << "xmllint is not installed (package libxml2-utils)";
    const InterfaceInfo* i = interfaceRegistry().find(QString::fromLatin1(GetParam()));
    // Names absent from the registry skip instead of failing, since some interfaces are registered
    // only when their contracts are present.
    if (!i) GTEST_SKIP() << GetParam() << " is not registered in this build";
    QTemporaryDir dir;
    // Every document is written, but only this interface's file is loaded; the file is named after
    // the interface with a .wsdl suffix.
    writeWsdl(dir.path());
    vx::soap::test::SchemaCheck check(readFile(dir.filePath(i->name() + QStringLiteral(".wsdl"))));
    std::vector<QByteArray> requests;
    // Only document-style interfaces get sample bodies. For rpc interfaces the request list stays
    // empty, and validate receives no bodies to check.
    if (i->style() == InvokeStyle::Document) {
        for (const OperationInfo& o : i->operations()) {
            // Each operation gets a Call filled by SampleValues, and its body document is
            // collected for validation against the compiled schemas.
            Call call(*i, o);
            SampleValues().fill(call);
            requests.push_back(call.bodyDocument());
        }
    }
    const auto result = check.validate(requests);
    // The tool's output is cut to 4000 characters so a failure message stays readable.
    EXPECT_TRUE(result.ok) << result.output.left(4000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Interfaces, WsdlValidation,
                         ::testing::Values("IRKMCep", "SiviraFullWebServiceSoap", "SiviraFullWebServiceHttpGet",
                                           "SiviraFullWebServiceHttpPost", "LeitorCarnesWS", "ICargas", "INFe", "ICTe",
                                           "IMDFe", "InvoiceCareServicesSoap", "IRKM", "VisiLog_Rotas_PRO_WSSoap", "ISMP",
                                           "WSTransacional", "ATMWebSvrPortType"));

TEST_F(HostToolsTest, SampleEnvelopeAssignsEveryParameterAndField) {
    const QByteArray envelope = QByteArray::fromStdString(sampleEnvelope(QStringLiteral("ISMP"), QStringLiteral("InsereSMP")));
    // outline gives one line per element, with indentation for depth and a "{namespace}name" form,
    // plus "=value" on leaves. Index 2 is the operation element, and indexes 3 and 4 are its first
    // two children.
    const QStringList lines = outline(envelope);
    ASSERT_GT(lines.size(), 20);
    EXPECT_TRUE(lines[2].endsWith(u"}InsereSMP"));
    EXPECT_EQ(lines[3], "      {" + NamespaceHosts().defaultNamespace + "}token=1");
    EXPECT_EQ(lines[4], "      {" + dataContract("ApisulLog.Integracao.Modelo") + "}smp");
    // The sample date has a fixed value and offset, so the expected line can be matched exactly.
    EXPECT_TRUE(lines.contains("        {" + dataContract("ApisulLog.Integracao.Modelo") + "}DataInicioViagem=2024-01-31T10:20:30-03:00"));
    // The record that contains itself is filled once, not without end.
    const QByteArray atm = QByteArray::fromStdString(sampleEnvelope(QStringLiteral("ATMWebSvrPortType"), QStringLiteral("averbaATM")));
    // The rpc interface registered with ISO-8859-1 must declare that encoding in its envelope's
    // XML declaration.
    EXPECT_TRUE(atm.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    EXPECT_EQ(outline(atm).size(), 3 + 49);
    // An unknown operation and an unknown interface must both be reported as SoapError.
    EXPECT_THROW(sampleEnvelope(QStringLiteral("ISMP"), QStringLiteral("Nada")), SoapError);
    EXPECT_THROW(sampleEnvelope(QStringLiteral("INada"), QStringLiteral("InsereSMP")), SoapError);
}

// Covers both styles: every operation of every interface must give an envelope that
// QXmlStreamReader reads to the end without error. A failure names interface.operation.
TEST_F(HostToolsTest, EverySampleEnvelopeReadsAsXml) {
    for (int k = 0; k < interfaceRegistry().size(); ++k) {
        const InterfaceInfo& i = interfaceRegistry().at(k);
        for (const OperationInfo& o : i.operations()) {
            const QByteArray envelope = QByteArray::fromStdString(sampleEnvelope(i.name(), o.name));
            QXmlStreamReader in(envelope);
            while (!in.atEnd()) in.readNext();
            EXPECT_FALSE(in.hasError()) << i.name().toStdString() << "." << o.name.toStdString();
        }
    }
}

// Counts the sent parameters that are neither optional nor unqualified and whose namespace is
// non-empty and differs from the interface's. These are the references whose elements must not
// carry xsi:nil.
TEST_F(HostToolsTest, RequiredReferencesInSamplesCarryNoNilMarker) {
    // A part in another namespace is a reference to that schema's element; strict
    // peers refuse a nil marker on it, so an unfilled record goes as an empty element.
    int references = 0;
    for (int k = 0; k < interfaceRegistry().size(); ++k) {
        const InterfaceInfo& i = interfaceRegistry().at(k);
        if (i.style() != InvokeStyle::Document) continue;
        for (const OperationInfo& o : i.operations()) {
            QStringList required;
            for (const ParamInfo& p : o.params)
                if (p.sent() && !(p.info.flags & (FieldFlag::Optional | FieldFlag::Unqualified)) && !p.info.ns.isEmpty() &&
                    p.info.ns != i.ns())
                    required << p.name;
            if (required.isEmpty()) continue;
            QXmlStreamReader in(QByteArray::fromStdString(sampleEnvelope(i.name(), o.name)));
            // Depth counts open elements, including the current one. Depth 4 is the parameter
            // level, below envelope, body and operation element.
            int depth = 0;
            while (!in.atEnd()) {
                const auto token = in.readNext();
                if (token == QXmlStreamReader::EndElement) --depth;
                // The increment sits inside the condition but runs for every start element,
                // because the first test is false for them. Matching uses the local name only.
                if (token != QXmlStreamReader::StartElement || ++depth != 4 || !required.contains(in.name())) continue;
                ++references;
                EXPECT_TRUE(in.attributes().value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                                                  QStringLiteral("nil")).isEmpty())
                    << i.name().toStdString() << "." << o.name.toStdString() << ": " << in.name().toString().toStdString();
            }
        }
    }
    // At least one reference must be seen somewhere, or the nil check proves nothing.
    EXPECT_GT(references, 0);
}

// For each interface, an import of a schema placed later in the document is allowed only when that
// later schema imports the earlier one back. Example: if schema 0 imports schema 1, then
// reaches(1, 0) must hold, through a direct or indirect import.
TEST_F(HostToolsTest, EverySchemaComesAfterTheSchemasItImportsUnlessTheyImportItBack) {
    const QString xsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
    for (int k = 0; k < interfaceRegistry().size(); ++k) {
        const InterfaceInfo& i = interfaceRegistry().at(k);
        // The inline schemas in document order, with what each imports.
        std::vector<std::pair<QString, QStringList>> schemas;
        QXmlStreamReader in(wsdlDocument(i, typeRegistry(), placeholderEndpoint(i.name())));
        while (!in.atEnd()) {
            if (in.readNext() != QXmlStreamReader::StartElement || in.namespaceUri() != xsd) continue;
            // Each xsd:schema opens a new entry. An xsd:import seen before any schema has no entry
            // to belong to and is ignored.
            if (in.name() == u"schema") schemas.emplace_back(in.attributes().value(QStringLiteral("targetNamespace")).toString(), QStringList());
            else if (in.name() == u"import" && !schemas.empty())
                schemas.back().second << in.attributes().value(QStringLiteral("namespace")).toString();
        }
        ASSERT_FALSE(in.hasError());
        // Gives the position of the first inline schema with that target namespace, or -1. An
        // import of a namespace not defined inline, such as one taken from a file, gets -1.
        const auto indexOf = [&](const QString& ns) {
            for (std::size_t s = 0; s < schemas.size(); ++s)
                if (schemas[s].first == ns) return static_cast<int>(s);
            return -1;
        };
        // Whether schema `from` imports `to`, directly or through others.
        const auto reaches = [&](int from, int to) {
            // Depth-first search with an explicit stack. The seen flags stop import cycles from
            // looping, and the target is tested before the flag, so reaching it returns at once.
            std::vector<int> pending{from};
            std::vector<bool> seen(schemas.size());
            while (!pending.empty()) {
                const int at = pending.back();
                pending.pop_back();
                if (at == to) return true;
                if (seen[at]) continue;
                seen[at] = true;
                for (const QString& ns : schemas[at].second)
                    if (const int next = indexOf(ns); next >= 0) pending.push_back(next);
            }
            return false;
        };
        for (std::size_t s = 0; s < schemas.size(); ++s) {
            for (const QString& ns : schemas[s].second) {
                const int imported = indexOf(ns);
                // Imports of earlier schemas and of namespaces with no inline schema (index -1)
                // need no check.
                if (imported <= static_cast<int>(s)) continue;
                EXPECT_TRUE(reaches(imported, static_cast<int>(s)))
                    << i.name().toStdString() << ": " << schemas[s].first.toStdString() << " comes before "
                    << ns.toStdString() << ", which it imports";
            }
        }
    }
}

}  // namespace
