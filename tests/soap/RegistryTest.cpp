// The interface and type registries: look-ups, order, duplicates, summaries.
#include "soap/SoapFixture.h"

#include "platform/soap/SoapError.h"

using namespace vx::soap;
using namespace vx::soap::test;

namespace {

using RegistryTest = SoapFixture;

// The fixture registers IPedidos then ICep, so index 0 is IPedidos. ICep never got
// registerInvokeOptions and stays Rpc. Registering the name ICep a second time throws, as does
// param info for a parameter the operation lacks.
TEST_F(RegistryTest, InterfacesAreFoundByNameAndNamespace) {
    InterfaceRegistry& r = interfaceRegistry();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.at(0).name(), "IPedidos");
    EXPECT_EQ(r.find(u"ICep")->style(), InvokeStyle::Rpc);  // the default style
    EXPECT_EQ(r.find(u"IPedidos")->style(), InvokeStyle::Document);
    EXPECT_EQ(r.find(u"ICep")->encoding(), QStringLiteral("ISO-8859-1"));
    ASSERT_EQ(r.findByNamespace(kNsService).size(), 1u);
    EXPECT_TRUE(r.findByNamespace(u"urn:none").empty());
    EXPECT_EQ(r.find(u"nada"), nullptr);
    EXPECT_THROW(r.registerInterface(std::make_unique<InterfaceInfo>("U", "ICep", "urn:x", std::nullopt)), SoapError);
    EXPECT_THROW(r.registerParamInfo(u"ICep", u"Consulta", u"semParametro", {}), SoapError);
}

// Only Grava had registerMethodInfo. The token parameter had no registerParamInfo, so its info
// reads unregistered. Lista's return element is derived: the operation name plus Result in
// document style, and return in RPC style. Nada was given no result type.
TEST_F(RegistryTest, MethodAndParameterInformationIsKept) {
    const OperationInfo& grava = *iface("IPedidos").operation(u"Grava");
    EXPECT_TRUE(grava.methodInfoRegistered);
    EXPECT_EQ(grava.returnElementName(InvokeStyle::Document), "GravaResult");
    EXPECT_EQ(grava.resultInfo.flags, FieldFlag::Optional | FieldFlag::Nillable);
    EXPECT_EQ(grava.param(u"enderecos")->info.itemName, "Endereco");
    EXPECT_FALSE(grava.param(u"token")->info.registered);
    const OperationInfo& lista = *iface("IPedidos").operation(u"Lista");
    EXPECT_EQ(lista.returnElementName(InvokeStyle::Document), "ListaResult");
    EXPECT_EQ(lista.returnElementName(InvokeStyle::Rpc), "return");
    EXPECT_EQ(iface("IPedidos").operation(u"Nada")->result, nullptr);
}

// Pedido and Pedido2 share the XML name Pedido in kNsA. findXml returns the type class, added
// first, and findAllXml lists the element class second. Pedido2 reports Pedido as its external
// name, while Pedido, whose class and XML names match, reports an empty one.
TEST_F(RegistryTest, TypesAreFoundByClassAndByXmlNameTypeClassFirst) {
    TypeRegistry& t = typeRegistry();
    EXPECT_EQ(t.findXml(u"Pedido", kNsA), &record("Pedido"));
    EXPECT_EQ(t.findAllXml(u"Pedido", kNsA).size(), 2u);
    EXPECT_EQ(t.findAllXml(u"Pedido", kNsA)[1], &record("Pedido2"));
    EXPECT_EQ(record("Pedido2").externalName(), "Pedido");
    EXPECT_EQ(record("Pedido").externalName(), QString());
    EXPECT_EQ(t.findXml(u"Pedido", kNsB), nullptr);
    EXPECT_EQ(t.findClass(u"OutraUnidade", u"Pedido"), nullptr);
    EXPECT_EQ(enumeration("Cor").text(3), "PRETO");
    // Lookup goes by the text a value travels as, so Preto, whose text is PRETO, is not found.
    EXPECT_EQ(enumeration("Cor").ordinalOf(u"Preto"), -1);  // travels as its external name
    EXPECT_EQ(array("ArrayOfEndereco").itemName(), "Endereco");
    auto again = std::make_unique<EnumType>(QString::fromLatin1(kUnit), "Cor", "Cor", kNsA);
    again->addValue("X");
    // The same unit and class name registered twice is refused.
    EXPECT_THROW(t.add(std::move(again)), SoapError);
    // Another unit may declare the same type alike: a second registration, found second.
    auto alike = std::make_unique<EnumType>(QStringLiteral("Outra"), "Cor", "Cor", kNsA);
    alike->addValue("Azul");
    const TypeInfo& second = t.add(std::move(alike));
    EXPECT_EQ(t.findXml(u"Cor", kNsA), &enumeration("Cor"));
    EXPECT_EQ(t.findClass(u"Outra", u"Cor"), &second);
}

// In kNsA, Pedido and Pedido2 count as one record, and the second Cor from unit Outra leaves the
// enum count at 1. The arrays are ArrayOfEndereco and ArrayOfNo. In kNsB the records are Base and
// CepStruct, and the arrays are ArrayOfstring and CepStructArray.
TEST_F(RegistryTest, SummaryCountsEachXmlNameOncePerNamespace) {
    auto alike = std::make_unique<EnumType>(QStringLiteral("Outra"), "Cor", "Cor", kNsA);
    alike->addValue("Azul");
    typeRegistry().add(std::move(alike));
    const auto summary = typeRegistry().summary();
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0].ns, kNsA);
    // Endereco, Pedido (type and element class), No.
    EXPECT_EQ(summary[0].records, 3);
    EXPECT_EQ(summary[0].arrays, 2);
    EXPECT_EQ(summary[0].enums, 1);
    EXPECT_EQ(summary[1].ns, kNsB);
    EXPECT_EQ(summary[1].records, 2);
    EXPECT_EQ(summary[1].arrays, 2);
}

// The registry refuses a record that was never sealed and an array with no item type.
TEST_F(RegistryTest, UnsealedOrIncompleteTypesAreRefused) {
    auto open = std::make_unique<RecordType>("U", "Aberto", "Aberto", kNsA);
    EXPECT_THROW(typeRegistry().add(std::move(open)), SoapError);
    auto empty = std::make_unique<ArrayType>("U", "ArrayOfNada", "ArrayOfNada", kNsA);
    EXPECT_THROW(typeRegistry().add(std::move(empty)), SoapError);
}

}  // namespace
