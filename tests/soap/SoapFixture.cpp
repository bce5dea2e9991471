/*
 * Registers a small contract by hand before each test and checks afterwards that every record
 * created has been destroyed. SetUp empties both registries and the live count, then adds an
 * enumeration, records, arrays and two interfaces. Each type is added only after the types its
 * fields or items point at, and the self-nesting pair is built first and added together. Every
 * record type is given the counted factory, so create() yields CountedRecord instances that move
 * liveRecords() up and down. TearDown expects the count back at zero before clearing the
 * registries. The lookup helpers search only under kUnit and check the kind before casting.
 */
#include "soap/SoapFixture.h"


namespace vx::soap::test {
namespace {

// Every record type below gets this factory, which is what makes liveRecords() track construction
// and destruction.
RecordFactory counted() {
    return [](const RecordType& t) { return std::make_unique<CountedRecord>(t); };
}

const TypeInfo& builtin(Builtin b) { return BuiltinType::of(b); }

}  // namespace

// Clearing first means no registration or count leaks in from an earlier test.
void SoapFixture::SetUp() {
    interfaceRegistry().clear();
    typeRegistry().clear();
    liveRecords() = 0;
    TypeRegistry& types = typeRegistry();
    const QString unit = QString::fromLatin1(kUnit);

    auto cor = std::make_unique<EnumType>(unit, "Cor", "Cor", kNsA);
    cor->addValue("Azul");
    cor->addValue("Verde");
    cor->addValue("Vermelho_Escuro");
    // Preto travels as PRETO, and the other values travel as their own names; as the fourth value,
    // Preto has ordinal 3.
    cor->addValue("Preto", "PRETO");
    const auto& corType = types.add(std::move(cor));

    auto endereco = std::make_unique<RecordType>(unit, "Endereco", "Endereco", kNsA);
    endereco->addField("Rua", &builtin(Builtin::String), FieldFlag::Optional | FieldFlag::Nillable);
    endereco->addField("Numero", &builtin(Builtin::Int), FieldFlag::Optional);
    endereco->setFactory(counted());
    // Sealed before add(): the registry refuses an unsealed record.
    endereco->seal();
    const auto& enderecoType = static_cast<const RecordType&>(types.add(std::move(endereco)));

    auto enderecos = std::make_unique<ArrayType>(unit, "ArrayOfEndereco", "ArrayOfEndereco", kNsA);
    // The item type is set before add(), which refuses an array without one.
    enderecos->setItemType(&enderecoType);
    const auto& enderecosType = types.add(std::move(enderecos));

    auto strings = std::make_unique<ArrayType>(unit, "ArrayOfstring", "ArrayOfstring", kNsB);
    strings->setItemType(&builtin(Builtin::String));
    const auto& stringsType = types.add(std::move(strings));

    auto base = std::make_unique<RecordType>(unit, "Base", "Base", kNsB);
    base->addField("Codigo", &builtin(Builtin::Int), FieldFlag::Optional);
    base->addField("Nome", &builtin(Builtin::String), FieldFlag::Optional | FieldFlag::Nillable);
    base->setFactory(counted());
    base->seal();
    const auto& baseType = static_cast<const RecordType&>(types.add(std::move(base)));

    auto pedido = std::make_unique<RecordType>(unit, "Pedido", "Pedido", kNsA);
    // The base is set before Pedido's own fields are added, and Base's Codigo and Nome come first
    // at indices 0 and 1.
    pedido->setBase(&baseType);
    pedido->addField("Valor", &builtin(Builtin::Decimal), FieldFlag::Optional);
    pedido->addField("Data", &builtin(Builtin::DateTime), FieldFlag::Optional);
    pedido->addField("Cor", &corType, FieldFlag::Optional);
    pedido->addField("Entrega", &enderecoType, FieldFlag::Optional | FieldFlag::Nillable);
    pedido->addField("Enderecos", &enderecosType, FieldFlag::Optional | FieldFlag::Nillable).itemName = "Endereco";
    // Flags 0: not optional, so always stored; not nillable, so setNil is refused.
    pedido->addField("Quantidade", &builtin(Builtin::Short), 0);
    pedido->addField("Ativo", &builtin(Builtin::Boolean), 0);
    // Unqualified: the element carries no namespace.
    pedido->addField("Obs", &builtin(Builtin::String), FieldFlag::Optional | FieldFlag::Unqualified);
    pedido->addField("Tags", &stringsType, FieldFlag::Optional | FieldFlag::Unbounded);
    pedido->addField("Peso", &builtin(Builtin::Decimal), FieldFlag::Optional | FieldFlag::Nillable);
    pedido->addField("Foto", &builtin(Builtin::Base64Binary), FieldFlag::Optional);
    pedido->addField("Extra", &builtin(Builtin::AnyType), FieldFlag::Optional | FieldFlag::Nillable);
    pedido->setFactory(counted());
    pedido->seal();
    const auto& pedidoType = static_cast<const RecordType&>(types.add(std::move(pedido)));

    // The class name differs but the XML name is Pedido. setElementOf gives it Pedido's fields and
    // typeClass, and adding it after Pedido makes findXml return Pedido first.
    auto pedidoElement = std::make_unique<RecordType>(unit, "Pedido2", "Pedido", kNsA);
    pedidoElement->setElementOf(&pedidoType);
    pedidoElement->setFactory(counted());
    pedidoElement->seal();
    types.add(std::move(pedidoElement));

    // A record that holds an array of its own type: nesting is as deep as the data.
    auto no = std::make_unique<RecordType>(unit, "No", "No", kNsA);
    // No and ArrayOfNo point at each other, so both exist before either is added. The raw pointers
    // stay valid after the moves because moving a unique_ptr keeps the object's address.
    auto nos = std::make_unique<ArrayType>(unit, "ArrayOfNo", "ArrayOfNo", kNsA);
    nos->setItemType(no.get());
    no->addField("Valor", &builtin(Builtin::Int), FieldFlag::Optional);
    no->addField("Filhos", nos.get(), FieldFlag::Optional | FieldFlag::Nillable).itemName = "No";
    no->setFactory(counted());
    no->seal();
    types.add(std::move(no));
    types.add(std::move(nos));

    // RPC-style record: no flags, every field always written.
    auto cep = std::make_unique<RecordType>(unit, "CepStruct", "CepStruct", kNsB);
    // Flags 0 on every field: none optional, each always written.
    cep->addField("cep", &builtin(Builtin::String), 0);
    cep->addField("uf", &builtin(Builtin::String), 0);
    cep->addField("numero", &builtin(Builtin::Int), 0);
    cep->setFactory(counted());
    cep->seal();
    const auto& cepType = static_cast<const RecordType&>(types.add(std::move(cep)));
    auto ceps = std::make_unique<ArrayType>(unit, "CepStructArray", "CepStructArray", kNsB);
    ceps->setItemType(&cepType);
    const auto& cepsType = types.add(std::move(ceps));

    // A document interface and an RPC one.
    auto doc = std::make_unique<InterfaceInfo>(unit, "IPedidos", kNsService, QStringLiteral("utf-8"));
    OperationInfo grava;
    grava.name = "Grava";
    // The empty part info leaves the parameter unregistered unless registerParamInfo is called, as
    // it is for pedido and enderecos but not for token.
    grava.params.push_back(ParamInfo{"token", &builtin(Builtin::Int), ParamDirection::In, {}});
    grava.params.push_back(ParamInfo{"pedido", &pedidoType, ParamDirection::In, {}});
    grava.params.push_back(ParamInfo{"enderecos", &enderecosType, ParamDirection::In, {}});
    grava.result = &pedidoType;
    doc->addOperation(std::move(grava));
    OperationInfo lista;
    lista.name = "Lista";
    // Lista has no parameters and only a result.
    lista.result = &enderecosType;
    doc->addOperation(std::move(lista));
    OperationInfo nada;
    nada.name = "Nada";
    nada.params.push_back(ParamInfo{"texto", &builtin(Builtin::String), ParamDirection::In, {}});
    // Nada has no result, so its result stays nullptr.
    doc->addOperation(std::move(nada));
    InterfaceRegistry& interfaces = interfaceRegistry();
    // Registered first, so it is at(0).
    interfaces.registerInterface(std::move(doc));
    // The SOAP action is a template in which %operationName% stands for each operation.
    interfaces.registerDefaultSoapAction(u"IPedidos", kNsService + QStringLiteral("/IPedidos/%operationName%"));
    // Only IPedidos is set to Document; ICep keeps the default Rpc style.
    interfaces.registerInvokeOptions(u"IPedidos", InvokeStyle::Document);
    // Records GravaResult as Grava's return element, with Optional and Nillable flags.
    interfaces.registerMethodInfo(u"IPedidos", u"Grava", QStringLiteral("GravaResult"),
                                  PartInfo{true, kNsA, {}, FieldFlag::Optional | FieldFlag::Nillable});
    interfaces.registerParamInfo(u"IPedidos", u"Grava", u"pedido", PartInfo{true, kNsA, {}, FieldFlag::Nillable});
    interfaces.registerParamInfo(u"IPedidos", u"Grava", u"enderecos",
                                 PartInfo{true, kNsA, QStringLiteral("Endereco"), FieldFlag::Nillable});

    // A different namespace from kNsService, so findByNamespace(kNsService) finds only IPedidos.
    auto rpc = std::make_unique<InterfaceInfo>(unit, "ICep", QStringLiteral("urn:test-ICep"), QStringLiteral("ISO-8859-1"));
    OperationInfo consulta;
    consulta.name = "Consulta";
    consulta.params.push_back(ParamInfo{"cep", &builtin(Builtin::String), ParamDirection::In, {}});
    // Parameters in all three directions: In, InOut and Out.
    consulta.params.push_back(ParamInfo{"dados", &builtin(Builtin::AnyType), ParamDirection::InOut, {}});
    consulta.params.push_back(ParamInfo{"total", &builtin(Builtin::Int), ParamDirection::Out, {}});
    consulta.result = &cepsType;
    rpc->addOperation(std::move(consulta));
    interfaces.registerInterface(std::move(rpc));
    interfaces.registerDefaultSoapAction(u"ICep", QStringLiteral("urn:test-ICep#%operationName%"));
}

void SoapFixture::TearDown() {
    // Checked before the registries are cleared. A positive count means records leaked, a negative
    // one that records were destroyed twice.
    EXPECT_EQ(liveRecords(), 0) << "records leaked or destroyed twice";
    interfaceRegistry().clear();
    typeRegistry().clear();
}

// Finds only types of kUnit, so a same-named class from another unit is never returned.
const RecordType& SoapFixture::record(const char* className) {
    const TypeInfo* t = typeRegistry().findClass(QString::fromLatin1(kUnit), QString::fromLatin1(className));
    EXPECT_TRUE(t && t->kind() == TypeKind::Record) << className;
    return static_cast<const RecordType&>(*t);
}

const ArrayType& SoapFixture::array(const char* className) {
    const TypeInfo* t = typeRegistry().findClass(QString::fromLatin1(kUnit), QString::fromLatin1(className));
    EXPECT_TRUE(t && t->kind() == TypeKind::Array) << className;
    return static_cast<const ArrayType&>(*t);
}

const EnumType& SoapFixture::enumeration(const char* className) {
    const TypeInfo* t = typeRegistry().findClass(QString::fromLatin1(kUnit), QString::fromLatin1(className));
    EXPECT_TRUE(t && t->kind() == TypeKind::Enum) << className;
    return static_cast<const EnumType&>(*t);
}

const InterfaceInfo& SoapFixture::iface(const char* name) {
    const InterfaceInfo* i = interfaceRegistry().find(QString::fromLatin1(name));
    EXPECT_TRUE(i) << name;
    return *i;
}

}  // namespace vx::soap::test
