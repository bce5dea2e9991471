// The contract text form: lines read into declarations, placeholders expanded,
// and faulty contracts refused with the file and line, registering nothing.
#include "services/ContractError.h"
#include "services/ContractParser.h"
#include "services/ContractRegistrar.h"
#include "services/NamespaceHosts.h"

#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/TypeRegistry.h"

#include <gtest/gtest.h>

using namespace vx::soap;
using namespace vx::services;

namespace {

// Line positions in this text are checked. The comment is its first line, so "value
// Vermelho_Escuro" is its 24th. The text mixes comments, blank lines, indented members and quoted
// values with \" escapes. It also has references ahead, such as Pedido's field Texto and
// Especial's Cor, that registration must resolve.
const char* const kGood = R"(# A comment line
unit Demo   # trailing comment

interface IDemo ns=urn:demo encoding=utf-8 action="urn:demo#%operationName%" style=document
  op Busca returns=Pedido[] return=BuscaResult rflags=5 rns=$DATACONTRACT(Demo.Modelo)
    param token int
    param filtro Pedido ns=$DATACONTRACT(Demo.Modelo) flags=4 reg
    param total int dir=out
  op Nada

record Pedido xml=Pedido ns=$DATACONTRACT(Demo.Modelo)
  field Codigo int flags=1
  field Nome   string flags=5 xml=NomeCompleto
  field Itens  Item[] flags=5 item=Item
  field Texto  Texto flags=1
element Pedido2 of=Pedido
record Item xml=Item ns=$DATACONTRACT(Demo.Modelo)
record Especial xml=Especial ns=urn:demo base=Pedido
  field Cor Cor
array ArrayOfPedido xml=ArrayOfPedido ns=$DATACONTRACT(Demo.Modelo) item=Pedido
array ArrayOfItem xml=ArrayOfItem ns=$DATACONTRACT(Demo.Modelo) item=Item itemname=Item
enum Cor xml=Cor ns=$SERIALIZATION/cores
  value Azul
  value Vermelho_Escuro xml="Vermelho \"Escuro\""  # quotes group blanks, \" escapes
simple Texto xml=Texto ns=$DEFAULT_NS base=string
)";

// Declarations keep their file order: types[0] is Pedido, [1] the element Pedido2 and [6] the enum
// Cor, eight in all. parseContract takes no hosts, so attribute text such as action is kept
// exactly as written.
TEST(ContractParserTest, ReadsDeclarationsInOrder) {
    const QString text = QString::fromUtf8(kGood);
    // The second argument names the source; error messages begin with it, as "bad.contract:2:"
    // shows below.
    const Contract c = parseContract(text, QStringLiteral("demo.contract"));
    ASSERT_EQ(c.units.size(), 1u);
    const ContractUnitText& u = c.units[0];
    EXPECT_EQ(u.name, u"Demo");
    ASSERT_EQ(u.interfaces.size(), 1u);
    const ContractInterface& i = u.interfaces[0];
    EXPECT_EQ(i.attributes.value(QLatin1String("action")), u"urn:demo#%operationName%");
    ASSERT_EQ(i.operations.size(), 2u);
    EXPECT_EQ(i.operations[0].params.size(), 3u);
    // "reg" is written without a value, so it is tested with has rather than value.
    EXPECT_TRUE(i.operations[0].params[1].attributes.has(QLatin1String("reg")));
    EXPECT_EQ(i.operations[0].params[2].attributes.value(QLatin1String("dir")), u"out");
    ASSERT_EQ(u.types.size(), 8u);
    EXPECT_EQ(u.types[0].fields.size(), 4u);
    EXPECT_EQ(u.types[0].fields[3].type, u"Texto");
    EXPECT_EQ(u.types[1].kind, ContractType::Kind::Element);
    // The quotes keep the blank inside the value, and \" becomes a plain quote. Line numbers count
    // from 1, including the comment line.
    EXPECT_EQ(u.types[6].values[1].xmlName, u"Vermelho \"Escuro\"");
    EXPECT_EQ(u.types[6].values[1].line, 24);
}

// expand rewrites a leading placeholder and passes any other text through unchanged. $DEFAULT_NS
// may run straight into further text. $DATACONTRACT(x) becomes dataContractHost + "/2004/07/" + x.
// $SERVICE(name) looks the name up in serviceHosts; PamCard was never inserted and gets a
// lowercased host under placeholder.invalid. An unknown placeholder or an unclosed parenthesis
// throws ContractError.
TEST(ContractParserTest, ExpandsNamespacePlaceholders) {
    NamespaceHosts hosts;
    hosts.serviceHosts.insert(QStringLiteral("ravex"), QStringLiteral("http://ravex.example"));
    EXPECT_EQ(hosts.expand(u"$DEFAULT_NS"), hosts.defaultNamespace);
    EXPECT_EQ(hosts.expand(u"$DEFAULT_NSISMP/%operationName%"), hosts.defaultNamespace + "ISMP/%operationName%");
    EXPECT_EQ(hosts.expand(u"$DATACONTRACT(DUD.WebService)"), hosts.dataContractHost + "/2004/07/DUD.WebService");
    EXPECT_EQ(hosts.expand(u"$SERVICE(ravex)/sivirafull/Service.asmx"), "http://ravex.example/sivirafull/Service.asmx");
    EXPECT_EQ(hosts.expand(u"$SERVICE(PamCard)"), "http://pamcard.placeholder.invalid");
    EXPECT_EQ(hosts.expand(u"$SERIALIZATION/Message"), hosts.serializationHost + "/Message");
    EXPECT_EQ(hosts.expand(u"urn:ATMWebSvr"), "urn:ATMWebSvr");
    EXPECT_THROW(hosts.expand(u"$UNKNOWN"), ContractError);
    EXPECT_THROW(hosts.expand(u"$DATACONTRACT(sem fim"), ContractError);
}

// One refused text: the message must start with where, a "file:line:" prefix, and must contain
// what.
struct BadText {
    const char* name;
    const char* text;
    const char* where;  // "file:line"
    const char* what;
};

void PrintTo(const BadText& c, std::ostream* out) { *out << c.name; }

class ContractParserBad : public ::testing::TestWithParam<BadText> {};

// An exception other than ContractError is not caught here, so gtest reports it as a failure of
// the test.
TEST_P(ContractParserBad, IsRefusedWithFileAndLine) {
    const QString text = QString::fromUtf8(GetParam().text);
    try {
        parseContract(text, QStringLiteral("bad.contract"));
        FAIL() << "accepted";
    } catch (const ContractError& e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromLatin1(GetParam().where))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(GetParam().what))) << e.message().toStdString();
    }
}

// Each text starts with "unit U" on its first line, except BeforeUnit, so each fault's line number
// is its position in the text. The cases cover order (before any unit, field outside a record,
// param without an op), syntax (unterminated quote, repeated attribute, unindented member) and
// values (style, dir, reg given a value, missing name).
INSTANTIATE_TEST_SUITE_P(
    Table, ContractParserBad,
    ::testing::Values(
        BadText{"BeforeUnit", "record A xml=A ns=urn:a", "bad.contract:1:", "before any 'unit'"},
        BadText{"UnknownKeyword", "unit U\nrecrod A xml=A ns=urn:a", "bad.contract:2:", "unknown declaration"},
        BadText{"UnknownAttribute", "unit U\nrecord A xml=A ns=urn:a colour=red", "bad.contract:2:", "no attribute 'colour'"},
        BadText{"MissingAttribute", "unit U\ninterface I ns=urn:a", "bad.contract:2:", "needs style="},
        BadText{"BadStyle", "unit U\ninterface I ns=urn:a style=soap", "bad.contract:2:", "document or rpc"},
        BadText{"FieldOutsideRecord", "unit U\nenum E xml=E ns=urn:a\n  field A string", "bad.contract:3:", "must follow a 'record'"},
        BadText{"FieldNotIndented", "unit U\nrecord A xml=A ns=urn:a\nfield B string", "bad.contract:3:", "indented"},
        BadText{"ParamWithoutOp", "unit U\ninterface I ns=urn:a style=rpc\n  param p string", "bad.contract:3:", "'op'"},
        BadText{"Unterminated", "unit U\nrecord A xml=\"A ns=urn:a", "bad.contract:2:", "unterminated"},
        BadText{"Twice", "unit U\nrecord A xml=A xml=B ns=urn:a", "bad.contract:2:", "twice"},
        BadText{"BadDirection", "unit U\ninterface I ns=urn:a style=rpc\n  op O\n    param p string dir=both",
                "bad.contract:4:", "dir must be"},
        BadText{"RegWithValue", "unit U\ninterface I ns=urn:a style=rpc\n  op O\n    param p string reg=1",
                "bad.contract:4:", "takes no value"},
        BadText{"MissingName", "unit U\nrecord", "bad.contract:2:", "needs 1 name"},
        BadText{"UnitTwice", "unit U\nunit U", "bad.contract:2:", "declared twice"}),
    [](const ::testing::TestParamInfo<BadText>& info) { return std::string(info.param.name); });

// The registries are reached through interfaceRegistry() and typeRegistry(), not owned by the
// fixture. Clearing them both before and after each test keeps one test's registrations out of the
// next.
class ContractRegistrarTest : public ::testing::Test {
protected:
    void SetUp() override {
        interfaceRegistry().clear();
        typeRegistry().clear();
    }
    void TearDown() override { SetUp(); }
    // The text is parsed under the name "x.contract", and only its first unit is registered, under
    // default hosts.
    void registerText(const char* source) {
        const QString text = QString::fromUtf8(source);
        const Contract c = parseContract(text, QStringLiteral("x.contract"));
        ContractRegistrar(hosts_, interfaceRegistry(), typeRegistry()).registerUnit(c.units.at(0), c.source);
    }
    NamespaceHosts hosts_;
};

// returns=Pedido[] resolves to ArrayOfPedido, an array declared later in the file, so result types
// may refer ahead. Namespaces come out expanded with the fixture's hosts.
TEST_F(ContractRegistrarTest, RegistersInterfacesThenTypesWithEverythingResolved) {
    registerText(kGood);
    const InterfaceInfo& i = *interfaceRegistry().find(u"IDemo");
    EXPECT_EQ(i.style(), InvokeStyle::Document);
    const OperationInfo& busca = *i.operation(u"Busca");
    EXPECT_EQ(busca.result->xmlName(), "ArrayOfPedido");
    EXPECT_EQ(busca.resultInfo.ns, hosts_.expand(u"$DATACONTRACT(Demo.Modelo)"));
    EXPECT_EQ(busca.param(u"filtro")->info.flags, FieldFlag::Nillable);
    EXPECT_FALSE(busca.param(u"token")->info.registered);
    EXPECT_EQ(busca.param(u"total")->direction, ParamDirection::Out);
    EXPECT_EQ(typeRegistry().size(), 8);
    const auto& pedido = static_cast<const RecordType&>(*typeRegistry().findClass(u"Demo", u"Pedido"));
    EXPECT_EQ(pedido.field(1).elementName, "NomeCompleto");
    EXPECT_EQ(pedido.field(2).itemName, "Item");
    EXPECT_EQ(pedido.field(3).type->xmlName(), "Texto");
    const auto& especial = static_cast<const RecordType&>(*typeRegistry().findClass(u"Demo", u"Especial"));
    // Especial has Pedido's 4 fields plus its own Cor. Inherited fields come first, so Cor sits at
    // index 4.
    EXPECT_EQ(especial.fieldCount(), 5);
    EXPECT_EQ(especial.field(4).type->kind(), TypeKind::Enum);
    // The quoted XML text of the second enum value maps back to ordinal 1.
    EXPECT_EQ(static_cast<const EnumType*>(especial.field(4).type)->ordinalOf(u"Vermelho \"Escuro\""), 1);
    EXPECT_EQ(typeRegistry().at(0).className(), "Pedido");  // the unit's order
    EXPECT_EQ(typeRegistry().at(1).className(), "Pedido2");
}

// A text that parses but is refused when registered. Only the "x.contract:" prefix and the
// fragment in what are checked.
struct BadUnit {
    const char* name;
    const char* text;
    const char* what;
};

void PrintTo(const BadUnit& c, std::ostream* out) { *out << c.name; }

class ContractRegistrarBad : public ContractRegistrarTest, public ::testing::WithParamInterface<BadUnit> {};

// After any refusal both registries must be empty. Even when the fault lies in a later
// declaration, as in DuplicateClass, the first type is not left behind.
TEST_P(ContractRegistrarBad, RefusesTheUnitAndRegistersNothing) {
    try {
        registerText(GetParam().text);
        FAIL() << "accepted";
    } catch (const ContractError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(GetParam().what))) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith(u"x.contract:")) << e.message().toStdString();
    }
    EXPECT_EQ(interfaceRegistry().size(), 0);
    EXPECT_EQ(typeRegistry().size(), 0);
}

// ElementBeforeType shows that an element must follow its record, while field types may refer
// ahead. NoArrayForItems shows that A[] needs a declared array type whose item is A.
INSTANTIATE_TEST_SUITE_P(
    Table, ContractRegistrarBad,
    ::testing::Values(
        BadUnit{"UnknownType", "unit U\ninterface I ns=urn:a style=rpc\n  op O returns=Nada\nrecord A xml=A ns=urn:a",
                "unknown type 'Nada'"},
        BadUnit{"UnknownFieldType", "unit U\nrecord A xml=A ns=urn:a\n  field B Nada", "unknown type 'Nada'"},
        BadUnit{"NoArrayForItems", "unit U\nrecord A xml=A ns=urn:a\n  field B A[]", "no array type"},
        BadUnit{"ElementBeforeType", "unit U\nelement A2 of=A\nrecord A xml=A ns=urn:a", "must follow its record"},
        BadUnit{"DuplicateClass", "unit U\nrecord A xml=A ns=urn:a\nenum A xml=A ns=urn:a\n  value X", "declared twice"},
        BadUnit{"DuplicateValue", "unit U\nenum E xml=E ns=urn:a\n  value X\n  value X", "given twice"},
        BadUnit{"BadFlags", "unit U\nrecord A xml=A ns=urn:a\n  field B int flags=x", "flags="},
        BadUnit{"BadPlaceholder", "unit U\nrecord A xml=A ns=$NOWHERE", "unknown placeholder"},
        BadUnit{"BaseNotRecord", "unit U\nenum E xml=E ns=urn:a\n  value X\nrecord A xml=A ns=urn:a base=E", "no record"},
        BadUnit{"ItemOnScalar", "unit U\nrecord A xml=A ns=urn:a\n  field B int item=X", "array fields only"},
        BadUnit{"SimpleBase", "unit U\nsimple S xml=S ns=urn:a base=Texto", "no XML Schema built-in"},
        BadUnit{"OperationTwice", "unit U\ninterface I ns=urn:a style=rpc\n  op O\n  op O", "declared twice"}),
    [](const ::testing::TestParamInfo<BadUnit>& info) { return std::string(info.param.name); });

// The second registration throws and leaves the type count as the first one set it.
TEST_F(ContractRegistrarTest, AUnitCannotBeRegisteredTwice) {
    registerText(kGood);
    const int types = typeRegistry().size();
    EXPECT_THROW(registerText(kGood), ContractError);
    EXPECT_EQ(typeRegistry().size(), types);
}

}  // namespace
