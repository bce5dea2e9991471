// Requests (document/literal and RPC/encoded envelopes, SOAP actions, encodings)
// and responses read back.
#include "soap/SoapFixture.h"

#include "platform/soap/Array.h"
#include "platform/soap/Call.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/XmlReader.h"

using namespace vx::soap;
using namespace vx::soap::test;

namespace {

using CallTest = SoapFixture;

// The Clark-notation prefix that outline gives to elements in the SOAP envelope namespace.
const QString kEnv = QStringLiteral("{http://schemas.xmlsoap.org/soap/envelope/}");

// The action comes from each interface's pattern with the operation name filled in. An unknown
// operation or an unknown interface throws SoapError from Call::of.
TEST_F(CallTest, SoapActionReplacesTheOperationName) {
    EXPECT_EQ(Call::of(u"IPedidos", u"Grava").soapAction(), "urn:test:service/IPedidos/Grava");
    EXPECT_EQ(Call::of(u"ICep", u"Consulta").soapAction(), "urn:test-ICep#Consulta");
    EXPECT_THROW(Call::of(u"IPedidos", u"Nenhuma"), SoapError);
    EXPECT_THROW(Call::of(u"INada", u"Grava"), SoapError);
}

TEST_F(CallTest, DocumentRequestHasTheOperationElementWithOneChildPerParameter) {
    Call call = Call::of(u"IPedidos", u"Grava");
    call.set(u"token", Value(qint64{42}));
    call.newRecord(u"pedido").set(u"Codigo", 1);
    call.newArray(u"enderecos").appendRecord().set(u"Numero", 5);
    // Record fields are written in order with their own namespaces: Codigo in urn:test:b.
    // Quantidade and Ativo appear with default values even though they were never set.
    EXPECT_EQ(outline(call.envelope()),
              QStringList({kEnv + "Envelope", "  " + kEnv + "Body", "    {urn:test:service}Grava",
                           "      {urn:test:service}token=42", "      {urn:test:a}pedido", "        {urn:test:b}Codigo=1",
                           "        {urn:test:a}Quantidade=0", "        {urn:test:a}Ativo=false",
                           "      {urn:test:a}enderecos", "        {urn:test:a}Endereco", "          {urn:test:a}Numero=5"}));
    // The document-style envelope begins with a UTF-8 declaration, unlike the RPC one below.
    EXPECT_TRUE(call.envelope().startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
}

TEST_F(CallTest, NullParametersFollowTheirRegistration) {
    // With no parameter set, the scalar token still writes its zero.
    Call call = Call::of(u"IPedidos", u"Grava");
    // pedido and enderecos are registered nillable: a nil marker each.
    EXPECT_EQ(outline(call.bodyDocument()),
              QStringList({"{urn:test:service}Grava", "  {urn:test:service}token=0", "  {urn:test:a}pedido nil",
                           "  {urn:test:a}enderecos nil"}));
    // Lista has no parameters, so only its empty operation element is written.
    Call none = Call::of(u"IPedidos", u"Lista");
    EXPECT_EQ(outline(none.bodyDocument()), QStringList({"{urn:test:service}Lista"}));
}

TEST_F(CallTest, RpcRequestIsEncodedInTheInterfaceNamespaceAndItsEncoding) {
    Call call = Call::of(u"ICep", u"Consulta");
    // The text mixes a character inside Latin-1 (ã) with one outside it (✓).
    call.set(u"cep", Value(QStringLiteral("São Paulo ✓")));
    const QByteArray envelope = call.envelope();
    EXPECT_TRUE(envelope.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    EXPECT_TRUE(envelope.contains("S\xe3o Paulo &#10003;"));  // Latin-1 byte and a character reference
    // dados is never set, so it is written as nil with type anyType.
    EXPECT_EQ(outline(envelope), QStringList({kEnv + "Envelope", "  " + kEnv + "Body", "    {urn:test-ICep}Consulta",
                                              "      {}cep type=string=São Paulo ✓", "      {}dados nil type=anyType"}));
    EXPECT_TRUE(envelope.contains("SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\""));
}

TEST_F(CallTest, DocumentResponseIsReadIntoTheResultRecord) {
    // The header, the unexpected Ignorado element and the unknown Desconhecido field are all
    // passed over without an error.
    const QByteArray response =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Header><h>x</h></s:Header><s:Body>"
        "<GravaResponse xmlns=\"urn:test:service\"><Ignorado/><GravaResult xmlns:b=\"urn:test:b\" xmlns:a=\"urn:test:a\">"
        "<b:Codigo>77</b:Codigo><a:Cor>Verde</a:Cor><a:Desconhecido>1</a:Desconhecido></GravaResult></GravaResponse>"
        "</s:Body></s:Envelope>";
    const Response r = readResponse(iface("IPedidos"), *iface("IPedidos").operation(u"Grava"), response);
    const auto* result = std::get_if<std::unique_ptr<Record>>(&r.result);
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->integer(u"Codigo"), 77);
    // Cor is read as an enumeration member, and Verde maps to ordinal 1.
    EXPECT_EQ((*result)->enumOrdinal(u"Cor"), 1);
    // A field missing from the response stays unspecified.
    EXPECT_FALSE((*result)->isSpecified(u"Nome"));
}

TEST_F(CallTest, RpcResponseCarriesResultAndOutParameters) {
    // The raw \xe7 byte is Latin-1 per the declaration and reads back as ç.
    const QByteArray response =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body><ns1:ConsultaResponse "
        "xmlns:ns1=\"urn:test-ICep\"><return><item><cep>01001-000</cep><uf>SP</uf><numero>0</numero></item>"
        "<item><cep>20000-000</cep><uf>RJ</uf><numero>1</numero></item></return><dados>pacote \xe7</dados>"
        "<total xsi:type=\"xsd:int\">2</total></ns1:ConsultaResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    const Response r = readResponse(iface("ICep"), *iface("ICep").operation(u"Consulta"), response);
    // The result is an array of records, one per item element.
    const auto* items = std::get_if<std::unique_ptr<Array>>(&r.result);
    ASSERT_TRUE(items && *items);
    ASSERT_EQ((*items)->size(), 2);
    EXPECT_EQ((*items)->recordAt(1)->text(u"uf"), "RJ");
    ASSERT_TRUE(r.outParam(u"total"));
    // The xsi:type of int makes total arrive as a qint64.
    EXPECT_EQ(std::get<qint64>(*r.outParam(u"total")), 2);
    EXPECT_EQ(std::get<QString>(*r.outParam(u"dados")), QStringLiteral("pacote ç"));
    EXPECT_FALSE(r.outParam(u"cep"));  // in parameters do not travel back
}

TEST_F(CallTest, FaultIsThrownWithItsCodeAndText) {
    const QByteArray response =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
        "<faultcode>s:Server</faultcode><faultstring>Token inválido</faultstring></s:Fault></s:Body></s:Envelope>";
    try {
        readResponse(iface("IPedidos"), *iface("IPedidos").operation(u"Grava"), response);
        // Reached only if readResponse returned instead of throwing.
        FAIL();
    } catch (const SoapFault& f) {
        EXPECT_EQ(f.code(), "s:Server");
        EXPECT_EQ(f.text(), QStringLiteral("Token inválido"));
    }
}

TEST_F(CallTest, BrokenResponsesFailClearlyWithoutLeaks) {
    const OperationInfo& grava = *iface("IPedidos").operation(u"Grava");
    // Empty input, a root that is not an envelope, unbalanced tags and a non-numeric integer field
    // must each throw. liveRecords must then be zero again, so no partly built record survives the
    // failure.
    for (const char* bad : {"", "<x/>", "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                                         "<GravaResponse><GravaResult><Codigo>1</Codigo><Entrega><Rua>a</Rua>"
                                         "</GravaResult></GravaResponse></s:Body></s:Envelope>",
                            "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                            "<GravaResponse><GravaResult><Quantidade>x</Quantidade></GravaResult></GravaResponse>"
                            "</s:Body></s:Envelope>"}) {
        EXPECT_THROW(readResponse(iface("IPedidos"), grava, QByteArray(bad)), SoapError) << bad;
        EXPECT_EQ(liveRecords(), 0);
    }
}

}  // namespace

namespace {

const char* const kFaultStart =
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>";
const char* const kFaultEnd = "</s:Fault></s:Body></s:Envelope>";

// Markup inside faultcode and faultstring is flattened to its text, as the first case shows.
TEST_F(CallTest, FaultPartsAreReadWithoutRecursionUnderTheNestingLimit) {
    const OperationInfo& grava = *iface("IPedidos").operation(u"Grava");
    // Text of elements inside a part belongs to it.
    try {
        readResponse(iface("IPedidos"), grava,
                     QByteArray(kFaultStart) + "<faultcode>s:<b>Server</b></faultcode><faultstring>Token <i>inválido</i>"
                                               "</faultstring><detail><x><y/></x></detail>" + kFaultEnd);
        FAIL();
    } catch (const SoapFault& f) {
        EXPECT_EQ(f.code(), "s:Server");
        EXPECT_EQ(f.text(), QStringLiteral("Token inválido"));
    }
    // Each part is given 100000 nested elements. Reading must stop with the nesting error rather
    // than a fault, so landing in the SoapFault handler counts as a failure.
    for (const QByteArray part : {"faultcode", "faultstring", "detail"}) {
        QByteArray xml = QByteArray(kFaultStart) + "<" + part + ">";
        for (int i = 0; i < 100000; ++i) xml += "<x>";
        for (int i = 0; i < 100000; ++i) xml += "</x>";
        xml += "</" + part + ">" + kFaultEnd;
        try {
            readResponse(iface("IPedidos"), grava, xml);
            FAIL() << part.constData();
        } catch (const SoapFault& f) {
            ADD_FAILURE() << part.constData() << " read whole: " << f.message().toStdString();
        } catch (const SoapError& e) {
            EXPECT_TRUE(e.message().contains(u"nested deeper than 256 levels")) << e.message().toStdString();
        }
    }
}

// The declared entity would supply the faultstring text, so the reader must refuse the declaration
// before any fault is built.
TEST_F(CallTest, ResponseWithADocumentTypeDeclarationIsRefused) {
    const QByteArray response =
        "<?xml version=\"1.0\"?><!DOCTYPE s:Envelope [<!ENTITY t \"Token\">]>"
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
        "<faultcode>s:Server</faultcode><faultstring>&t;</faultstring></s:Fault></s:Body></s:Envelope>";
    try {
        readResponse(iface("IPedidos"), *iface("IPedidos").operation(u"Grava"), response);
        FAIL();
    } catch (const SoapFault& f) {
        ADD_FAILURE() << "read: " << f.message().toStdString();
    } catch (const SoapError& e) {
        EXPECT_TRUE(e.message().contains(u"document type declaration")) << e.message().toStdString();
    }
}

TEST_F(CallTest, ResponseBeyondTheSizeLimitIsRefused) {
    // maxDocumentBytes is set below the response's length, so the size check must reject it before
    // the fault inside is read.
    ReadLimits limits;
    limits.maxDocumentBytes = 100;
    const QByteArray response =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
        "<faultcode>s:Server</faultcode><faultstring>x</faultstring></s:Fault></s:Body></s:Envelope>";
    try {
        readResponse(iface("IPedidos"), *iface("IPedidos").operation(u"Grava"), response, limits);
        FAIL();
    } catch (const SoapFault& f) {
        ADD_FAILURE() << "read: " << f.message().toStdString();
    } catch (const SoapError& e) {
        EXPECT_TRUE(e.message().contains(u"at most 100 are read")) << e.message().toStdString();
    }
}

}  // namespace
