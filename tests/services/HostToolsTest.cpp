// The host's batch tools: WSDL files that standard tools validate, and sample
// request envelopes.
#include "services/ServicesFixture.h"

#include "platform/soap/RegistryTools.h"

#include "soap/SchemaCheck.h"
#include "soap/XmlOutline.h"

#include "platform/soap/Call.h"
#include "platform/soap/SampleValues.h"
#include "platform/soap/SoapError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vx::soap;
using namespace vx::services;
using namespace vx::services::test;
using vx::soap::test::outline;

namespace {

using HostToolsTest = ServicesFixture;

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(HostToolsTest, WritesOneWsdlPerInterface) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("wsdl"));
    writeWsdl(out);
    const QStringList files = QDir(out).entryList({QStringLiteral("*.wsdl")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files.size(), interfaceRegistry().size());
    const QByteArray ravex = readFile(QDir(out).filePath(QStringLiteral("SiviraFullWebServiceSoap.wsdl")));
    EXPECT_TRUE(ravex.contains("<soap:address location=\"http://endpoint.placeholder.invalid/SiviraFullWebServiceSoap\"/>"));
    EXPECT_TRUE(ravex.contains("<xsd:element name=\"Retorno\" type=\"tns:Retorno\" nillable=\"true\"/>"));
    EXPECT_TRUE(ravex.contains("<xsd:any namespace=\"http://www.w3.org/2001/XMLSchema\" processContents=\"lax\"/>"));
    const QByteArray pamcard = readFile(QDir(out).filePath(QStringLiteral("WSTransacional.wsdl")));
    EXPECT_TRUE(pamcard.contains("name=\"arg0\" form=\"unqualified\""));
    EXPECT_TRUE(pamcard.contains("<xsd:element name=\"fields\" type=\"tns:fieldTO\" minOccurs=\"0\" maxOccurs=\"unbounded\""));
    const QByteArray atm = readFile(QDir(out).filePath(QStringLiteral("ATMWebSvrPortType.wsdl")));
    EXPECT_TRUE(atm.contains("soapAction=\"urn:ATMWebSvr#averbaATM\" style=\"rpc\""));
    EXPECT_THROW(writeWsdl(QStringLiteral("/proc/no/such/folder")), SoapError);
}

class WsdlValidation : public ServicesFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(WsdlValidation, SchemasCompileAndSampleRequestsValidate) {
    if (!vx::soap::test::hasXmllint()) GTEST_SKIP() << "xmllint is not installed (package libxml2-utils)";
    const InterfaceInfo* i = interfaceRegistry().find(QString::fromLatin1(GetParam()));
    if (!i) GTEST_SKIP() << GetParam() << " is not registered in this build";
    QTemporaryDir dir;
    writeWsdl(dir.path());
    vx::soap::test::SchemaCheck check(readFile(dir.filePath(i->name() + QStringLiteral(".wsdl"))));
    std::vector<QByteArray> requests;
    if (i->style() == InvokeStyle::Document) {
        for (const OperationInfo& o : i->operations()) {
            Call call(*i, o);
            SampleValues().fill(call);
            requests.push_back(call.bodyDocument());
        }
    }
    const auto result = check.validate(requests);
    EXPECT_TRUE(result.ok) << result.output.left(4000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Interfaces, WsdlValidation,
                         ::testing::Values("IRKMCep", "SiviraFullWebServiceSoap", "SiviraFullWebServiceHttpGet",
                                           "SiviraFullWebServiceHttpPost", "LeitorCarnesWS", "ICargas", "INFe", "ICTe",
                                           "IMDFe", "InvoiceCareServicesSoap", "IRKM", "VisiLog_Rotas_PRO_WSSoap", "ISMP",
                                           "WSTransacional", "ATMWebSvrPortType"));

TEST_F(HostToolsTest, SampleEnvelopeAssignsEveryParameterAndField) {
    const QByteArray envelope = QByteArray::fromStdString(sampleEnvelope(QStringLiteral("ISMP"), QStringLiteral("InsereSMP")));
    const QStringList lines = outline(envelope);
    ASSERT_GT(lines.size(), 20);
    EXPECT_TRUE(lines[2].endsWith(u"}InsereSMP"));
    EXPECT_EQ(lines[3], "      {" + NamespaceHosts().defaultNamespace + "}token=1");
    EXPECT_EQ(lines[4], "      {" + dataContract("ApisulLog.Integracao.Modelo") + "}smp");
    EXPECT_TRUE(lines.contains("        {" + dataContract("ApisulLog.Integracao.Modelo") + "}DataInicioViagem=2024-01-31T10:20:30-03:00"));
    // The record that contains itself is filled once, not without end.
    const QByteArray atm = QByteArray::fromStdString(sampleEnvelope(QStringLiteral("ATMWebSvrPortType"), QStringLiteral("averbaATM")));
    EXPECT_TRUE(atm.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    EXPECT_EQ(outline(atm).size(), 3 + 49);
    EXPECT_THROW(sampleEnvelope(QStringLiteral("ISMP"), QStringLiteral("Nada")), SoapError);
    EXPECT_THROW(sampleEnvelope(QStringLiteral("INada"), QStringLiteral("InsereSMP")), SoapError);
}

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

}  // namespace
