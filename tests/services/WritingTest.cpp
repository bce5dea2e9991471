// Messages of the registered services: derived Apisul records, Ravex element
// classes, RPC records, PamCard's unqualified request, and responses read back.
#include "services/ServicesFixture.h"

#include "soap/XmlOutline.h"

#include "platform/soap/Array.h"
#include "platform/soap/Call.h"
#include "platform/soap/Record.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/XmlReader.h"
#include "platform/soap/XmlWriter.h"

using namespace vx::soap;
using namespace vx::services;
using namespace vx::services::test;
using vx::soap::test::outline;

namespace {

using WritingTest = ServicesFixture;

// Reduces outline lines to element local names: it takes the text after the namespace's closing
// brace, cuts it at the first '=', then at the first space. For example, "    {}cep
// type=string=01001000" gives "cep". A line without '}' keeps its whole trimmed text, because
// indexOf returns -1 and mid starts at 0.
QStringList localNames(const QStringList& lines) {
    QStringList names;
    for (QString line : lines) {
        line = line.trimmed();
        names << line.mid(line.indexOf(u'}') + 1).section(u'=', 0, 0).section(u' ', 0, 0);
    }
    return names;
}

TEST_F(WritingTest, DerivedApisulRecordWritesItsBaseFieldsFirst) {
    // Fields are set in a different order from the one written, so the outline shows that output
    // follows registration order, base fields first.
    auto r = record("ApisulLog", "RetornoInsereSMP").create();
    r->set(u"NumeroSMP", 12);
    r->set(u"IdSMP", qint64{9000000000});
    r->set(u"AnoSMP", 2024);
    // appendRecord adds a RetornoMensagem element inside MensagensSucesso, which is why it and
    // Mensagem appear nested among the expected names.
    r->newArray(u"MensagensSucesso").appendRecord().set(u"Mensagem", "ok");
    r->newArray(u"MensagensAviso");
    r->set(u"TransacaoOk", true);
    r->newArray(u"MensagensErro");
    const QStringList lines = outline(recordToXml(*r));
    EXPECT_EQ(localNames(lines), QStringList({"RetornoInsereSMP", "MensagensErro", "TransacaoOk", "MensagensAviso",
                                              "MensagensSucesso", "RetornoMensagem", "Mensagem", "AnoSMP", "IdSMP",
                                              "NumeroSMP"}));
    // lines[1] is MensagensErro and lines[7] is AnoSMP, the first field of the base part and of
    // the derived part, each checked for its own namespace.
    EXPECT_TRUE(lines[1].contains(dataContract("ApisulLog.Modelo.Retorno")));
    EXPECT_TRUE(lines[7].contains(dataContract("ApisulLog.Integracao.Modelo.Retorno")));
}

TEST_F(WritingTest, RavexElementClassIsWrittenLikeItsTypeClass) {
    auto element = record("WSIntegracaoRavex", "Retorno").create();
    auto typeClass = record("WSIntegracaoRavex", "Retorno2").create();
    for (Record* r : {element.get(), typeClass.get()}) {
        r->set(u"Id", 3);
        r->set(u"Mensagem", "Importado");
    }
    // The whole serialized bytes are compared, so the element class and the type class must agree
    // on element name, namespace and every field.
    EXPECT_EQ(recordToXml(*element), recordToXml(*typeClass));
    // A fresh Ravex record writes its value fields (not optional) and nothing else.
    auto fresh = record("WSIntegracaoRavex", "Retorno2").create();
    // Only Id appears: Mensagem is text and therefore optional, so it is left out when unset.
    EXPECT_EQ(localNames(outline(recordToXml(*fresh))), QStringList({"Retorno", "Id"}));
}

TEST_F(WritingTest, RpcRecordWritesEveryField) {
    auto cep = record("WS_CEP", "CepStruct").create();
    cep->set(u"cep", "01001-000");
    // The encoded style writes every field, whether set or not, with only cep given a value here.
    EXPECT_EQ(localNames(outline(recordToXml(*cep, Encoding::Encoded))),
              QStringList({"CepStruct", "cod_munic", "cep", "endereco", "uf", "nome_munic", "bairro"}));
    Call call = Call::of(u"IRKMCep", u"ConsultaCep");
    call.setText(u"cep", QStringLiteral("01001000"));
    const QStringList lines = outline(call.envelope());
    // The operation element sits in the interface's urn namespace, while the parameter below it is
    // unqualified and carries its type.
    EXPECT_EQ(lines[2], "    {urn:U_RKM-IRKMCep}ConsultaCep");
    EXPECT_EQ(lines[4], "      {}cep type=string=01001000");
}

TEST_F(WritingTest, PamCardRequestIsUnqualifiedWithRepeatedFields) {
    Call call = Call::of(u"WSTransacional", u"execute");
    Record& request = call.newRecord(u"arg0");
    request.set(u"context", "InserirViagem");
    Array& fields = request.newArray(u"fields");
    for (const char* key : {"viagem.id", "viagem.placa"}) {
        Record& f = fields.appendRecord();
        f.set(u"key", key);
        f.set(u"value", "x");
    }
    const QString ns = NamespaceHosts().serviceHost(QStringLiteral("pamcard"));
    // Each item of the fields array becomes its own fields element with no wrapper, and every
    // element below the operation has an empty namespace.
    EXPECT_EQ(outline(call.bodyDocument()),
              QStringList({"{" + ns + "}execute", "  {}arg0", "    {}context=InserirViagem", "    {}fields",
                           "      {}key=viagem.id", "      {}value=x", "    {}fields", "      {}key=viagem.placa",
                           "      {}value=x"}));
    EXPECT_EQ(call.soapAction(), QString());
}

TEST_F(WritingTest, PamCardResponseIsReadFromTheReturnElement) {
    const QByteArray response =
        "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><ns2:executeResponse xmlns:ns2=\"" +
        NamespaceHosts().serviceHost(QStringLiteral("pamcard")).toUtf8() +
        "\"><return><fields><key>mensagem.codigo</key><value>0</value></fields><fields><key>viagem.id</key>"
        "<value>77</value></fields></return></ns2:executeResponse></S:Body></S:Envelope>";
    // The result is held in a variant, and std::get throws bad_variant_access if the reader
    // produced something other than an Array.
    const Response r = readResponse(iface("WSTransacional"), op("WSTransacional", "execute"), response);
    const auto& items = std::get<std::unique_ptr<Array>>(r.result);
    ASSERT_EQ(items->size(), 2);
    EXPECT_EQ(items->recordAt(1)->text(u"value"), "77");
}

TEST_F(WritingTest, ApisulResponseReadsIntoTheDerivedResultRecord) {
    const QString retorno = dataContract("ApisulLog.Modelo.Retorno");
    const QString negocio = dataContract("ApisulLog.Negocio.Integracao.Modelo.Retorno");
    // Base fields use prefix a and derived fields use prefix b, matching the two namespaces the
    // result record spans. IdSMP is left out.
    const QByteArray response = QStringLiteral(
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><InserePreSMPResponse "
        "xmlns=\"%1\"><InserePreSMPResult xmlns:a=\"%2\" xmlns:b=\"%3\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<a:MensagensErro/><a:TransacaoOk>true</a:TransacaoOk><a:MensagensAviso i:nil=\"true\"/><a:MensagensSucesso>"
        "<a:RetornoMensagem><a:Codigo>1</a:Codigo><a:Mensagem>ok</a:Mensagem></a:RetornoMensagem></a:MensagensSucesso>"
        "<b:AnoSMP>2024</b:AnoSMP><b:NumeroSMP>55</b:NumeroSMP></InserePreSMPResult></InserePreSMPResponse></s:Body>"
        "</s:Envelope>").arg(NamespaceHosts().defaultNamespace, retorno, negocio).toUtf8();
    const Response r = readResponse(iface("ISMP"), op("ISMP", "InserePreSMP"), response);
    const Record& result = *std::get<std::unique_ptr<Record>>(r.result);
    EXPECT_EQ(result.integer(u"NumeroSMP"), 55);
    EXPECT_TRUE(result.boolean(u"TransacaoOk"));
    // An element marked i:nil counts as specified, yet the array stays null.
    EXPECT_TRUE(result.isSpecified(u"MensagensAviso"));
    EXPECT_EQ(result.array(u"MensagensAviso"), nullptr);
    EXPECT_EQ(result.array(u"MensagensSucesso")->recordAt(0)->text(u"Mensagem"), "ok");
    EXPECT_EQ(result.integer(u"AnoSMP"), 2024);
    // The record that is read back has the type registered as this operation's result.
    EXPECT_EQ(result.type().xmlName(), "RetornoInserePreSMP");
}

TEST_F(WritingTest, ReferenceFieldCarriesAnotherSchemasElement) {
    auto dataset = record("WSIntegracaoRavex", "ReturnDataset").create();
    EXPECT_TRUE(dataset->isStored(0));  // not optional
    dataset->set(u"schema", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\">"
                            "<xs:element name=\"Tabela\" type=\"xs:string\"/></xs:schema>");
    const QByteArray xml = recordToXml(*dataset);
    const QStringList lines = outline(xml);
    // Three lines: the record, the schema element, and the schema's single xs:element child.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], "  {http://www.w3.org/2001/XMLSchema}schema");  // the element itself, no wrapper
    // Reading the written bytes and writing them again must give identical output.
    auto back = recordFromXml(record("WSIntegracaoRavex", "ReturnDataset"), xml);
    EXPECT_EQ(recordToXml(*back), xml);
    EXPECT_TRUE(back->text(u"schema").contains(u"NewDataSet"));
    dataset->set(u"schema", "<xs:schema><unclosed></xs:schema>");
    // Text that does not parse as XML makes recordToXml throw SoapError instead of writing it.
    EXPECT_THROW(recordToXml(*dataset), vx::soap::SoapError);
}

TEST_F(WritingTest, SelfNestingApisulRecordRoundTrips) {
    auto doc = record("ApisulLog", "SMPPontoDocumentoSMPModeloIntegracao").create();
    Record* at = doc.get();
    // Fifty levels, each made by appending a record to the previous level's ListDocumentoSMP
    // array, so the record type nests inside itself.
    for (int i = 0; i < 50; ++i) {
        at->set(u"Documento", QStringLiteral("D%1").arg(i));
        at = &at->newArray(u"ListDocumentoSMP").appendRecord();
    }
    const QByteArray xml = recordToXml(*doc);
    auto back = recordFromXml(record("ApisulLog", "SMPPontoDocumentoSMPModeloIntegracao"), xml);
    // Writing what was read back must reproduce the same bytes.
    EXPECT_EQ(recordToXml(*back), xml);
}

}  // namespace
