// WSDL documents generated from the registries, checked with xmllint.
#include "soap/SchemaCheck.h"
#include "soap/SoapFixture.h"

#include "platform/soap/Call.h"
#include "platform/soap/SampleValues.h"
#include "platform/soap/WsdlWriter.h"

using namespace vx::soap;
using namespace vx::soap::test;

namespace {

using WsdlTest = SoapFixture;

// Checks the document/literal description by its text, without a schema tool. In the outline, six
// blanks mean three levels deep, where the xsd:element wrappers of the operations sit.
TEST_F(WsdlTest, DocumentLiteralDescriptionDeclaresWrappersTypesAndBinding) {
    const QByteArray wsdl = wsdlDocument(iface("IPedidos"), typeRegistry(), "http://endpoint.invalid/IPedidos");
    const QStringList lines = outline(wsdl);
    EXPECT_TRUE(lines.contains("      {http://www.w3.org/2001/XMLSchema}element")) << wsdl.toStdString();
    EXPECT_TRUE(wsdl.contains("soapAction=\"urn:test:service/IPedidos/Grava\""));
    EXPECT_TRUE(wsdl.contains("style=\"document\""));
    EXPECT_TRUE(wsdl.contains("use=\"literal\""));
    // Only the "ns" start of the prefix is matched, because the number after it follows the order
    // in which the writer declares namespaces.
    EXPECT_TRUE(wsdl.contains("<xsd:extension base=\"ns"));  // Pedido extends Base of the other namespace
    EXPECT_TRUE(wsdl.contains("name=\"Tags\" type=\"xsd:string\" minOccurs=\"0\" maxOccurs=\"unbounded\""));
    EXPECT_TRUE(wsdl.contains("name=\"Obs\" type=\"xsd:string\" minOccurs=\"0\" form=\"unqualified\""));
    EXPECT_TRUE(wsdl.contains("<xsd:enumeration value=\"PRETO\"/>"));
}

// Compiles the WSDL's schemas with xmllint (three are expected), then builds one request body per
// IPedidos operation, filled by SampleValues, and checks that all of them validate.
TEST_F(WsdlTest, DocumentLiteralSchemasCompileAndSampleRequestsValidate) {
    if (!hasXmllint()) GTEST_SKIP() << "xmllint is not installed (package libxml2-utils)";
    SchemaCheck check(wsdlDocument(iface("IPedidos"), typeRegistry(), "http://endpoint.invalid/IPedidos"));
    EXPECT_EQ(check.schemaCount(), 3);
    std::vector<QByteArray> requests;
    for (const OperationInfo& op : iface("IPedidos").operations()) {
        Call call(iface("IPedidos"), op);
        SampleValues().fill(call);
        requests.push_back(call.bodyDocument());
    }
    const auto result = check.validate(requests);
    EXPECT_TRUE(result.ok) << result.output.toStdString();
}

// Each hand-written body must be refused on its own, so each is validated in a call of its own. A
// single call holding all three would fail if any one of them failed.
TEST_F(WsdlTest, SchemaCheckRejectsRequestsThatDoNotFit) {
    if (!hasXmllint()) GTEST_SKIP() << "xmllint is not installed (package libxml2-utils)";
    SchemaCheck check(wsdlDocument(iface("IPedidos"), typeRegistry(), "http://endpoint.invalid/IPedidos"));
    for (const char* bad : {"<Grava xmlns=\"urn:test:service\"><token>abc</token></Grava>",
                            "<Grava xmlns=\"urn:test:service\"><token>1</token><p:pedido xmlns:p=\"urn:test:a\">"
                            "<p:Ativo>true</p:Ativo><p:Quantidade>1</p:Quantidade></p:pedido></Grava>",
                            "<Grava xmlns=\"urn:test:service\"><token>1</token><pedido/></Grava>"}) {
        const auto result = check.validate({QByteArray(bad)});
        EXPECT_FALSE(result.ok) << bad;
    }
}

// The text checks run before the skip, so an RPC/encoded description is still checked where
// xmllint is missing. validate() with no requests only compiles the schemas.
TEST_F(WsdlTest, RpcEncodedSchemasCompile) {
    const QByteArray wsdl = wsdlDocument(iface("ICep"), typeRegistry(), "http://endpoint.invalid/ICep");
    EXPECT_TRUE(wsdl.contains("use=\"encoded\""));
    EXPECT_TRUE(wsdl.contains("wsdl:arrayType=\"ns"));
    EXPECT_TRUE(wsdl.contains("<wsdl:part name=\"total\" type=\"xsd:int\"/>"));
    if (!hasXmllint()) GTEST_SKIP() << "xmllint is not installed (package libxml2-utils)";
    SchemaCheck check(wsdl);
    const auto result = check.validate();
    EXPECT_TRUE(result.ok) << result.output.toStdString() << wsdl.toStdString();
}

}  // namespace
