// Spot checks of registered details: flags, item names, external names, element
// classes, method and parameter information, and the services' edge cases.
#include "services/ServicesFixture.h"

using namespace vx::soap;
using namespace vx::services;
using namespace vx::services::test;

namespace {

using SpotCheckTest = ServicesFixture;

// Plain int copies of the FieldFlag bits, so table rows and expectations can OR them together into
// the int flags column.
constexpr int kOptional = FieldFlag::Optional, kUnbounded = FieldFlag::Unbounded, kNillable = FieldFlag::Nillable,
              kUnqualified = FieldFlag::Unqualified, kReference = FieldFlag::Reference;

// One expected registration per row. unit and record choose the class, field chooses the member,
// and the last three columns are compared with what field() finds.
struct FieldRow {
    const char* unit;
    const char* record;
    const char* field;
    // The exact flag combination. It is compared for equality, so any extra bit in the
    // registration fails the row.
    int flags;
    const char* itemName;  // registered item name ("" none)
    const char* type;      // XML name of the field's type
};

// gtest calls this overload to print a failing parameter, which shows unit.record.field instead of
// the struct's raw bytes.
void PrintTo(const FieldRow& row, std::ostream* out) { *out << row.unit << "." << row.record << "." << row.field; }

// Also derives from the fixture, so every row runs against freshly registered units.
class FieldTable : public ServicesFixture, public ::testing::WithParamInterface<FieldRow> {};

TEST_P(FieldTable, IsRegisteredWithItsFlagsAndItemName) {
    const FieldRow& row = GetParam();
    const FieldInfo& f = field(row.unit, row.record, row.field);
    EXPECT_EQ(f.flags, row.flags);
    EXPECT_EQ(f.itemName, QString::fromLatin1(row.itemName));
    // Compares the XML name of the field's type, not its class name, so array fields match names
    // of the form ArrayOfX.
    EXPECT_EQ(f.type->xmlName(), QString::fromLatin1(row.type));
}

// Each Values entry becomes one test instance, and the lambda at the end gives each instance its
// name.
INSTANTIATE_TEST_SUITE_P(
    Registrations, FieldTable,
    ::testing::Values(
        // PamCard: flags given with each field; repeated "fields" elements.
        FieldRow{"WS_PamCard", "requestTO", "context", kOptional | kUnqualified, "", "string"},
        FieldRow{"WS_PamCard", "requestTO", "fields", kOptional | kUnbounded | kNillable | kUnqualified, "fields", "responseTO"},
        FieldRow{"WS_PamCard", "fieldTO", "value", kOptional | kUnqualified, "", "string"},
        // Ravex: text/record/array optional, value fields not, "?" nillable.
        FieldRow{"WSIntegracaoRavex", "Viagem", "Identificador", kOptional, "", "string"},
        FieldRow{"WSIntegracaoRavex", "Viagem", "IdCliente", kNillable, "", "int"},
        FieldRow{"WSIntegracaoRavex", "Viagem", "QtdCaixas", 0, "", "int"},
        FieldRow{"WSIntegracaoRavex", "Viagem", "Entregas", kOptional, "", "ArrayOfEntrega"},
        FieldRow{"WSIntegracaoRavex", "Entrega", "NotasFiscais", kOptional, "", "ArrayOfNotaFiscal"},
        FieldRow{"WSIntegracaoRavex", "NotaFiscal", "Itens", kOptional, "", "ArrayOfItem"},
        FieldRow{"WSIntegracaoRavex", "Anomalia", "ItensDevolvidos", kOptional, "ItemAnomalia", "ArrayOfItemAnomalia"},
        FieldRow{"WSIntegracaoRavex", "ViagemPlanejada", "Entregas", kOptional, "EntregaPlanejada", "ArrayOfEntregaPlanejada"},
        FieldRow{"WSIntegracaoRavex", "ReturnDataset", "schema", kReference, "", "xml"},
        FieldRow{"WSIntegracaoRavex", "DestinatarioProgramacao", "vlProdutoDestinatario", kNillable, "", "decimal"},
        // Apisul: every field optional; text/record/array and "?" value fields nillable.
        FieldRow{"ApisulLog", "SMPModeloIntegracao", "IdRota", kOptional | kNillable, "", "int"},
        FieldRow{"ApisulLog", "SMPModeloIntegracao", "IdSMP", kOptional, "", "long"},
        FieldRow{"ApisulLog", "SMPModeloIntegracao", "Motoristas", kOptional | kNillable, "MotoristaModeloIntegracao",
                 "ArrayOfMotoristaModeloIntegracao"},
        FieldRow{"ApisulLog", "SMPPontoDocumentoSMPModeloIntegracao", "ListDocumentoSMP", kOptional | kNillable,
                 "SMPPontoDocumentoSMPModeloIntegracao", "ArrayOfSMPPontoDocumentoSMPModeloIntegracao"},
        FieldRow{"ApisulLog", "BuscaSMPPlanoViagemModeloIntegracao", "BuscaSMPPlanoViagem", kOptional | kNillable,
                 "FiltroBuscaSMPPlanoViagem", "ArrayOfFiltroBuscaSMPPlanoViagem"},
        FieldRow{"ApisulLog", "PreSMPVeiculoModeloIntegracao", "Autonomo", kOptional | kNillable, "", "boolean"},
        FieldRow{"ApisulLog", "Coordenada", "Latitude", kOptional, "", "double"},
        // The RPC services: no flags.
        FieldRow{"WS_CEP", "CepStruct", "cod_munic", 0, "", "string"},
        FieldRow{"WS_MDE", "NFeStruct", "nnf", 0, "", "int"}),
    [](const ::testing::TestParamInfo<FieldRow>& info) {
                             // Builds names such as "4_Viagem_IdCliente" for the row at index 4.
                             // The index prefix keeps a name unique even if two rows share the
                             // same record and field.
                             std::string name = std::to_string(info.index) + "_" + std::string(info.param.record) + "_" + info.param.field;
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so every other character becomes '_'. The unsigned char cast
                             // keeps isalnum's argument in its valid range.
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// For each name, the class NAME is the element class and NAME2 is its type class. Both share the
// same XML name and namespace, but only the type class carries NAME as its external name.
TEST_F(SpotCheckTest, NumberedTypeClassesCarryTheirXmlNameAsExternalName) {
    for (const char* name : {"Retorno", "StatusVeiculo", "sgrCancelaProgramacaoResult", "sgrRetornaReservasClienteResult"}) {
        const RecordType& element = record("WSIntegracaoRavex", name);
        // The type class name is the element name with "2" appended, for example Retorno2.
        const RecordType& typeClass = record("WSIntegracaoRavex", (std::string(name) + "2").c_str());
        EXPECT_TRUE(element.isElementClass()) << name;
        EXPECT_EQ(&element.typeClass(), &typeClass);
        EXPECT_EQ(typeClass.externalName(), QString::fromLatin1(name));
        EXPECT_EQ(element.externalName(), QString());
        EXPECT_EQ(element.xmlName(), typeClass.xmlName());
        EXPECT_EQ(element.ns(), typeClass.ns());
        // A look-up by XML name finds the type class, registered first.
        EXPECT_EQ(typeRegistry().findXml(typeClass.xmlName(), typeClass.ns()), &typeClass);
    }
    // Here the class with the "2" suffix is itself the element class, and its external name is the
    // name without the suffix.
    const RecordType& apisul = record("ApisulLog", "RetornoInsereSMP2");
    EXPECT_TRUE(apisul.isElementClass());
    EXPECT_EQ(apisul.externalName(), "RetornoInsereSMP");
}

// Field indices run base record first, then derived. The names list shows four base fields
// followed by three derived ones.
TEST_F(SpotCheckTest, ApisulRecordsDeriveWithBaseFieldsFirst) {
    const RecordType& r = record("ApisulLog", "RetornoInsereSMP");
    QStringList names;
    for (int i = 0; i < r.fieldCount(); ++i) names << r.field(i).name;
    EXPECT_EQ(names, QStringList({"MensagensErro", "TransacaoOk", "MensagensAviso", "MensagensSucesso", "AnoSMP", "IdSMP",
                                  "NumeroSMP"}));
    // Indices 0 and 2 fall in the base part and carry its namespace, while index 4 is the first
    // derived field and carries the other namespace.
    EXPECT_EQ(r.field(0).elementNamespace(), dataContract("ApisulLog.Modelo.Retorno"));
    EXPECT_EQ(r.field(2).elementNamespace(), dataContract("ApisulLog.Modelo.Retorno"));
    EXPECT_EQ(r.field(4).elementNamespace(), dataContract("ApisulLog.Integracao.Modelo.Retorno"));
    // base() returns a pointer, so this checks identity with the registered base record, not equal
    // contents.
    EXPECT_EQ(record("ApisulLog", "SMPPontoReprogramacaoModeloIntegracao").base(),
              &record("ApisulLog", "SMPPontoModeloIntegracao"));
}

// Within one operation, some parameters have registered information (flags, item name, namespace)
// and others report registered false.
TEST_F(SpotCheckTest, ApisulMethodAndParameterInformation) {
    const OperationInfo& insere = op("ISMP", "InserePreSMP");
    EXPECT_EQ(insere.returnName, "InserePreSMPResult");
    EXPECT_EQ(insere.resultInfo.flags, kOptional | kNillable);
    EXPECT_EQ(insere.resultInfo.ns, dataContract("ApisulLog.Negocio.Integracao.Modelo.Retorno"));
    EXPECT_EQ(op("ISMP", "BuscaSMP").resultInfo.ns, dataContract("ApisulLog.Integracao.Modelo.Retorno"));
    const OperationInfo& ponto = op("ISMP", "InserePontoSMP");
    // token and idSMP have no registered parameter information, unlike listPontoSMP on the same
    // operation.
    EXPECT_FALSE(ponto.param(u"token")->info.registered);
    EXPECT_FALSE(ponto.param(u"idSMP")->info.registered);
    EXPECT_EQ(ponto.param(u"listPontoSMP")->info.itemName, "SMPPontoModeloIntegracao");
    // Only nillable, without the optional bit that the InserePreSMP result carries.
    EXPECT_EQ(ponto.param(u"listPontoSMP")->info.flags, kNillable);
    EXPECT_EQ(ponto.param(u"listPontoSMP")->info.ns, dataContract("ApisulLog.Integracao.Modelo"));
    EXPECT_EQ(insere.param(u"preSMP")->info.ns, dataContract("ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP"));
}

TEST_F(SpotCheckTest, PamCardMethodAndParameterInformation) {
    const OperationInfo& execute = op("WSTransacional", "execute");
    // When asked for document style, the result element of this operation is named "return".
    EXPECT_EQ(execute.returnElementName(InvokeStyle::Document), "return");
    EXPECT_EQ(execute.resultInfo.flags, kOptional | kUnqualified);
    // The item name "fields" matches the repeated fields element of responseTO in the field table
    // above.
    EXPECT_EQ(execute.resultInfo.itemName, "fields");
    EXPECT_EQ(execute.param(u"arg0")->info.flags, kUnqualified);
    EXPECT_EQ(execute.result->xmlName(), "responseTO");
}

// Every operation of these interfaces, and each parameter of every operation, must report no
// registered method information. An interface with no operations passes without checks.
TEST_F(SpotCheckTest, NoMethodInformationForTheOtherInterfaces) {
    for (const char* name : {"IRKMCep", "SiviraFullWebServiceSoap", "SiviraFullWebServiceHttpGet", "LeitorCarnesWS",
                             "InvoiceCareServicesSoap", "IRKM", "VisiLog_Rotas_PRO_WSSoap", "ATMWebSvrPortType"}) {
        for (const OperationInfo& o : iface(name).operations()) {
            EXPECT_FALSE(o.methodInfoRegistered) << name << "." << o.name.toStdString();
            for (const ParamInfo& p : o.params) EXPECT_FALSE(p.info.registered) << o.name.toStdString();
        }
    }
}

// A null result marks an operation that returns no value.
TEST_F(SpotCheckTest, ProceduresHaveNoResultAndOutParametersTravelBack) {
    EXPECT_EQ(op("IRKMCep", "AS_Execute").result, nullptr);
    EXPECT_EQ(op("IRKM", "AS_Execute").result, nullptr);
    EXPECT_EQ(op("SiviraFullWebServiceSoap", "GravarLog").result, nullptr);
    const OperationInfo& apply = op("IRKMCep", "AS_ApplyUpdates");
    // OwnerData travels both ways and ErrorCount only comes back, while Delta is typed anyType.
    EXPECT_EQ(apply.param(u"OwnerData")->direction, ParamDirection::InOut);
    EXPECT_EQ(apply.param(u"ErrorCount")->direction, ParamDirection::Out);
    EXPECT_EQ(apply.param(u"Delta")->type->xmlName(), "anyType");
    EXPECT_EQ(op("IRKM", "XmlArmazenado").result->xmlName(), "unsignedByte");
    EXPECT_EQ(op("IRKM", "ConsultaNotasDestinadas").result->xmlName(), "NFeStructArray");
}

// Every parameter of the HTTP GET and POST bindings is a string, whatever its type in the SOAP
// binding. CancelarViagem's int IdViagem at the end shows the contrast.
TEST_F(SpotCheckTest, HttpBindingsCarryEveryParameterAsTextAndShareResultTypes) {
    for (const char* name : {"SiviraFullWebServiceHttpGet", "SiviraFullWebServiceHttpPost"}) {
        for (const OperationInfo& o : iface(name).operations()) {
            for (const ParamInfo& p : o.params) EXPECT_EQ(p.type->xmlName(), "string") << o.name.toStdString();
            // op throws if the SOAP binding has no operation of the same name, so this also checks
            // that the operation names line up.
            const OperationInfo& soapOp = op("SiviraFullWebServiceSoap", o.name.toLatin1().constData());
            // Operations without a result are skipped. Those with one must point to the very same
            // type object the SOAP binding uses.
            if (o.result) {
                EXPECT_EQ(o.result, soapOp.result) << o.name.toStdString();
            }
        }
    }
    EXPECT_EQ(op("SiviraFullWebServiceSoap", "CancelarViagem").param(u"IdViagem")->type->xmlName(), "int");
}

// Each interface is given an operation name it does not declare. An interface with an empty
// default action yields QString() for any name.
TEST_F(SpotCheckTest, EmptyDefaultActionsSendEmptySoapActions) {
    for (const char* name : {"SiviraFullWebServiceHttpGet", "SiviraFullWebServiceHttpPost", "LeitorCarnesWS", "WSTransacional"})
        EXPECT_EQ(iface(name).soapActionFor(u"qualquer"), QString()) << name;
    // Other interfaces build the action from a prefix and the operation name: either the default
    // namespace plus the name, or a urn prefix ending in '#'.
    EXPECT_EQ(iface("InvoiceCareServicesSoap").soapActionFor(u"ObterDadosNFe"),
              NamespaceHosts().defaultNamespace + "ObterDadosNFe");
    EXPECT_EQ(iface("ATMWebSvrPortType").soapActionFor(u"averbaCTe"), "urn:ATMWebSvr#averbaCTe");
}

// Checking the count and both ends of the parameter list catches a dropped parameter or a shift in
// order.
TEST_F(SpotCheckTest, AtmOperationTakesItsFortyNineTextParameters) {
    const OperationInfo& averba = op("ATMWebSvrPortType", "averbaATM");
    EXPECT_EQ(averba.params.size(), 49u);
    EXPECT_EQ(averba.params.front().name, "usuario");
    EXPECT_EQ(averba.params.back().name, "TipoDeViagem");
}

TEST_F(SpotCheckTest, CargoOperationsCarryTheirRegistrations) {
    // Skipped when any of the four contract units lacks its contract, because the operations and
    // types below would then not be registered.
    if (!cargoContractsPresent()) GTEST_SKIP() << "the cargo-integration contracts are not in this build";
    const OperationInfo& mdfes = op("IMDFe", "BuscarMDFes");
    EXPECT_EQ(mdfes.returnName, "BuscarMDFesResult");
    EXPECT_EQ(mdfes.resultInfo.flags, kOptional | kNillable);
    EXPECT_EQ(mdfes.resultInfo.ns, dataContract("DUD.WebService"));
    EXPECT_EQ(mdfes.result->xmlName(), "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU");
    EXPECT_EQ(mdfes.param(u"tipoDocumentoRetorno")->info.flags, 0);  // enumerations are not nillable
    EXPECT_FALSE(mdfes.param(u"inicio")->info.registered);
    // Several parameters are registered with the nillable bit alone. codigoIntegracao also has an
    // empty namespace.
    EXPECT_EQ(op("ICargas", "BuscarCargasPorTransportadorV2").param(u"naoRetornarCargasComplementares")->info.flags, kNillable);
    const OperationInfo& faixa = op("ICargas", "AtualizarFaixaTemperatura");
    EXPECT_EQ(faixa.param(u"faixaInicial")->info.flags, kNillable);
    EXPECT_EQ(faixa.param(u"faixaFinal")->info.flags, kNillable);
    EXPECT_EQ(faixa.param(u"codigoIntegracao")->info.flags, kNillable);
    EXPECT_TRUE(faixa.param(u"codigoIntegracao")->info.ns.isEmpty());
    EXPECT_EQ(op("INFe", "EnviarImagemCanhoto").param(u"dataEntregaNotaCliente")->info.flags, kNillable);
    // For arrays of simple types, the item name is the XML type name, such as int or string.
    EXPECT_EQ(op("ICargas", "AgruparCargas").param(u"ProtocoloCargas")->info.itemName, "int");
    EXPECT_EQ(op("INFe", "EnvioNFeColeta").param(u"listaLacres")->info.itemName, "string");
    EXPECT_EQ(op("INFe", "EnviarStreamImagemCanhoto").param(u"imagem")->info.flags, 0);  // the byte stream
    // An operation can have no parameters at all, and its params list is then empty.
    EXPECT_TRUE(op("ICargas", "BuscarCargasPorTransportador").params.empty());
    // The same operation in several interfaces: each with its own action.
    EXPECT_EQ(iface("INFe").soapActionFor(u"EnviarArquivoXMLNFe"), NamespaceHosts().defaultNamespace + "INFe/EnviarArquivoXMLNFe");
    EXPECT_EQ(iface("ICTe").soapActionFor(u"EnviarArquivoXMLCTe"), NamespaceHosts().defaultNamespace + "ICTe/EnviarArquivoXMLCTe");
}

TEST_F(SpotCheckTest, CargoReturnRecordsAndEnumerations) {
    if (!cargoContractsPresent()) GTEST_SKIP() << "the cargo-integration contracts are not in this build";
    // findXml needs only XML name and namespace, not a unit, which suits a type registered under
    // several units.
    const TypeInfo* boolReturn = typeRegistry().findXml(u"RetornoOfboolean", dataContract("DUD.WebService"));
    ASSERT_TRUE(boolReturn);
    const auto& r = static_cast<const RecordType&>(*boolReturn);
    EXPECT_EQ(r.field(r.indexOf(u"Objeto")).flags, kOptional);  // a value argument: not nillable
    const auto& s = static_cast<const RecordType&>(*typeRegistry().findXml(u"RetornoOfstring", dataContract("DUD.WebService")));
    EXPECT_EQ(s.field(s.indexOf(u"Objeto")).flags, kOptional | kNillable);
    const auto* opcao = typeRegistry().findXml(u"OpcaoSimNao", dataContract("Dominio.Enumeradores"));
    ASSERT_TRUE(opcao && opcao->kind() == TypeKind::Enum);
    EXPECT_EQ(static_cast<const EnumType*>(opcao)->ordinalOf(u"Todos"), 2);
    // A shared type is registered once per declaring unit, alike.
    const auto all = typeRegistry().findAllXml(u"RetornoOfboolean", dataContract("DUD.WebService"));
    // Four registrations are expected under the same XML name and namespace.
    EXPECT_EQ(all.size(), 4u);
}

}  // namespace
