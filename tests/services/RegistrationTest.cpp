// What the module registers at load: the fifteen interfaces, their operations,
// and the types of every namespace, counted against the services' contracts.
#include "services/ServicesFixture.h"

#include "platform/soap/RegistryTools.h"
#include "services/ContractError.h"
#include "services/U_MapeamentoDadosPlugBoleto.h"

#include <QStringList>

using namespace vx::soap;
using namespace vx::services;
using namespace vx::services::test;

namespace {

using RegistrationTest = ServicesFixture;

// Expected registration of one interface. The ns and action strings keep the contracts'
// placeholders and are expanded before comparison.
struct InterfaceRow {
    const char* name;
    const char* unit;
    int operations;
    InvokeStyle style;
    const char* encoding;  // null: none registered
    const char* ns;        // "$DEFAULT_NS" and "$SERVICE(key)" as in the contracts
    const char* action;    // null: none registered
};

// Null stays a null QString, so a missing value compares equal only to an empty one. Placeholders
// expand with default NamespaceHosts, matching registrations made with default hosts.
QString expand(const char* raw) { return raw ? NamespaceHosts().expand(QString::fromUtf8(raw)) : QString(); }

const InterfaceRow kInterfaces[] = {
    {"IRKMCep", "WS_CEP", 9, InvokeStyle::Rpc, "utf-8", "urn:U_RKM-IRKMCep", "urn:U_RKM-IRKMCep#%operationName%"},
    {"SiviraFullWebServiceSoap", "WSIntegracaoRavex", 27, InvokeStyle::Document, "utf-8",
     "$SERVICE(ravex)/sivirafull/Service.asmx", "$SERVICE(ravex)/sivirafull/Service.asmx/%operationName%"},
    {"SiviraFullWebServiceHttpGet", "WSIntegracaoRavex", 11, InvokeStyle::Rpc, "utf-8",
     "$SERVICE(ravex)/sivirafull/Service.asmx", nullptr},
    {"SiviraFullWebServiceHttpPost", "WSIntegracaoRavex", 11, InvokeStyle::Rpc, "utf-8",
     "$SERVICE(ravex)/sivirafull/Service.asmx", nullptr},
    {"LeitorCarnesWS", "WSIntegracaoSafeTrace", 1, InvokeStyle::Document, "UTF-8", "$SERVICE(safetrace)/", nullptr},
    {"ICargas", "WSCargas", 101, InvokeStyle::Document, "utf-8", "$DEFAULT_NS", "$DEFAULT_NSICargas/%operationName%"},
    {"INFe", "WSNFe", 34, InvokeStyle::Document, "utf-8", "$DEFAULT_NS", "$DEFAULT_NSINFe/%operationName%"},
    {"ICTe", "WSCTe", 42, InvokeStyle::Document, "utf-8", "$DEFAULT_NS", "$DEFAULT_NSICTe/%operationName%"},
    {"IMDFe", "WSMDFe", 11, InvokeStyle::Document, "utf-8", "$DEFAULT_NS", "$DEFAULT_NSIMDFe/%operationName%"},
    {"InvoiceCareServicesSoap", "InvoiceCareServices1", 2, InvokeStyle::Document, "utf-8", "$DEFAULT_NS",
     "$DEFAULT_NS%operationName%"},
    {"IRKM", "WS_MDE", 9, InvokeStyle::Rpc, "utf-8", "urn:U_RKM-IRKM", "urn:U_RKM-IRKM#%operationName%"},
    {"VisiLog_Rotas_PRO_WSSoap", "U_RoterizacaoVisilogWS", 3, InvokeStyle::Document, "utf-8", "$DEFAULT_NS",
     "$DEFAULT_NS%operationName%"},
    {"ISMP", "ApisulLog", 12, InvokeStyle::Document, "utf-8", "$DEFAULT_NS", "$DEFAULT_NSISMP/%operationName%"},
    {"WSTransacional", "WS_PamCard", 1, InvokeStyle::Document, nullptr, "$SERVICE(pamcard)", nullptr},
    {"ATMWebSvrPortType", "U_AverbacaoSeguroATM", 7, InvokeStyle::Rpc, "ISO-8859-1", "urn:ATMWebSvr",
     "urn:ATMWebSvr#%operationName%"},
};

// These four units register their interfaces only when the cargo-integration contracts are
// present, so their rows are skipped or dropped otherwise.
bool isCargo(const char* unit) {
    const QString u = QString::fromLatin1(unit);
    return u == u"WSCargas" || u == u"WSNFe" || u == u"WSCTe" || u == u"WSMDFe";
}

// Lets gtest print a row by its interface name instead of raw bytes.
void PrintTo(const InterfaceRow& row, std::ostream* out) { *out << row.name; }

class InterfaceTable : public ServicesFixture, public ::testing::WithParamInterface<InterfaceRow> {};

TEST_P(InterfaceTable, IsRegisteredAsItsServiceDescribesIt) {
    const InterfaceRow& row = GetParam();
    if (isCargo(row.unit) && !cargoContractsPresent()) GTEST_SKIP() << "the cargo-integration contracts are not in this build";
    const InterfaceInfo& i = iface(row.name);
    EXPECT_EQ(i.unit(), QString::fromLatin1(row.unit));
    EXPECT_EQ(static_cast<int>(i.operations().size()), row.operations);
    EXPECT_EQ(i.style(), row.style);
    // Presence is compared against the null-ness of the row's field. A missing encoding fails as
    // surely as an unexpected one, and the value is compared only when present.
    EXPECT_EQ(i.encoding().has_value(), row.encoding != nullptr);
    if (row.encoding) {
        EXPECT_EQ(*i.encoding(), QString::fromLatin1(row.encoding));
    }
    EXPECT_EQ(i.ns(), expand(row.ns));
    // The same presence-then-value check is applied to the soapAction pattern.
    EXPECT_EQ(i.soapActionPattern().has_value(), row.action != nullptr);
    if (row.action) {
        EXPECT_EQ(*i.soapActionPattern(), expand(row.action));
    }
}

// Each case is named after its interface, and these names are unique across the table.
INSTANTIATE_TEST_SUITE_P(Registrations, InterfaceTable, ::testing::ValuesIn(kInterfaces),
                         [](const ::testing::TestParamInfo<InterfaceRow>& info) { return std::string(info.param.name); });

TEST_F(RegistrationTest, InterfacesAreRegisteredInUnitOrder) {
    QStringList expected;
    // Expected order is the table's row order with the cargo rows dropped when their contracts are
    // absent. The registry must match it exactly, order included.
    for (const InterfaceRow& row : kInterfaces)
        if (!isCargo(row.unit) || cargoContractsPresent()) expected << QString::fromLatin1(row.name);
    QStringList registered;
    for (int k = 0; k < interfaceRegistry().size(); ++k) registered << interfaceRegistry().at(k).name();
    EXPECT_EQ(registered, expected);
    QStringList unitOrder;
    for (ServiceUnit* u : serviceUnits()) unitOrder << u->name();
    // U_MapeamentoDadosPlugBoleto appears in the unit order but in no interface row. Since the two
    // lists above must match, it contributes no interface.
    EXPECT_EQ(unitOrder, QStringList({"WS_CEP", "WSIntegracaoRavex", "WSIntegracaoSafeTrace", "WSCargas", "WSNFe", "WSCTe",
                                      "WSMDFe", "InvoiceCareServices1", "WS_MDE", "U_RoterizacaoVisilogWS", "ApisulLog",
                                      "WS_PamCard", "U_MapeamentoDadosPlugBoleto", "U_AverbacaoSeguroATM"}));
}

TEST_F(RegistrationTest, DefaultNamespaceInterfacesAreFoundByNamespace) {
    const auto found = interfaceRegistry().findByNamespace(NamespaceHosts().defaultNamespace);
    QStringList names;
    for (const InterfaceInfo* i : found) names << i->name();
    QStringList expected{"InvoiceCareServicesSoap", "VisiLog_Rotas_PRO_WSSoap", "ISMP"};
    // The result follows registration order, so the cargo interfaces come first when present.
    if (cargoContractsPresent()) expected = QStringList{"ICargas", "INFe", "ICTe", "IMDFe"} + expected;
    EXPECT_EQ(names, expected);
}

// Expected number of types of each kind registered under one namespace, and whether the namespace
// appears only with the cargo contracts.
struct NamespaceRow {
    const char* ns;  // as in the contracts
    int records;
    int arrays;
    int enums;
    int simple;
    bool cargo;
};

const NamespaceRow kNamespaces[] = {
    {"urn:ActionWebService", 1, 1, 0, 0, false},
    {"urn:U_RKM", 1, 1, 0, 0, false},
    {"$SERVICE(pamcard)", 2, 1, 0, 0, false},
    {"$DEFAULT_NS", 0, 0, 0, 2, false},
    {"$SERVICE(ravex)/sivirafull/Service.asmx", 30, 13, 0, 0, false},
    {"$DATACONTRACT(ApisulLog.Integracao.Modelo)", 16, 12, 0, 0, false},
    {"$DATACONTRACT(ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP)", 6, 5, 0, 0, false},
    {"$DATACONTRACT(ApisulLog.Integracao.Modelo.Chamada)", 6, 0, 0, 0, false},
    {"$DATACONTRACT(ApisulLog.Modelo.Filtro.SMPPlanoViagem)", 1, 1, 0, 0, false},
    {"$DATACONTRACT(ApisulLog.Modelo.Retorno)", 3, 1, 0, 0, false},
    {"$DATACONTRACT(ApisulLog.Negocio.Integracao.Modelo.Retorno)", 1, 0, 0, 0, false},
    {"$DATACONTRACT(ApisulLog.Integracao.Modelo.Retorno)", 11, 0, 0, 0, false},
    // The cargo-integration service: records, arrays and enumerations per namespace.
    {"$DATACONTRACT(DUD.WebService)", 68, 0, 0, 0, true},
    {"$DATACONTRACT(Dominio.Enumeradores)", 0, 0, 24, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.Enumeradores)", 0, 1, 80, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Enumerador)", 0, 0, 1, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor)", 5, 1, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.CTe)", 1, 1, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.MDFe)", 2, 2, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.CTe)", 34, 19, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.Carga)", 33, 17, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.Carga.MontagemCarga)", 1, 1, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil)", 2, 1, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.Documentos)", 2, 2, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.Escrituracao)", 1, 0, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.Filial)", 1, 0, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.Financeiro)", 3, 0, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.Frete)", 4, 1, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.Frota)", 8, 2, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.ICMS)", 1, 0, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.ISS)", 1, 0, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.Localidade)", 4, 0, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.Logistica)", 2, 1, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.NFe)", 9, 7, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.Pedido)", 12, 5, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.Pessoas)", 6, 1, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.Produtos)", 1, 0, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.Embarcador.Usuarios)", 1, 0, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.WebService)", 5, 0, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.WebService.CTe)", 17, 11, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.WebService.Carga)", 40, 12, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.WebService.Carga.Agrupamento)", 3, 2, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.WebService.Carga.Resumo)", 3, 2, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.WebService.CargaCancelamento)", 5, 3, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira)", 3, 2, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.WebService.GestaoPatio)", 1, 1, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.WebService.MDFe)", 4, 1, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.WebService.NFe)", 1, 1, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.WebService.Ocorrencia)", 2, 1, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.WebService.Pedido)", 4, 3, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.WebService.Rest)", 3, 2, 0, 0, true},
    {"$DATACONTRACT(Dominio.ObjetosDeValor.WebService.Rest.Unilever)", 2, 2, 0, 0, true},
    {"$SERVICE(serialization)/2003/10/Serialization/Arrays", 0, 3, 0, 0, true},
    {"$SERVICE(serialization)/Message", 0, 0, 0, 1, true},
};

void PrintTo(const NamespaceRow& row, std::ostream* out) { *out << row.ns; }

class NamespaceTable : public ServicesFixture, public ::testing::WithParamInterface<NamespaceRow> {};

// Finds this namespace's entry in the registry summary and compares all four counts. A namespace
// missing from the summary stops the case at the ASSERT.
TEST_P(NamespaceTable, CountsEachXmlNameOnce) {
    const NamespaceRow& row = GetParam();
    if (row.cargo && !cargoContractsPresent()) GTEST_SKIP() << "the cargo-integration contracts are not in this build";
    const QString ns = expand(row.ns);
    const auto summary = typeRegistry().summary();
    const auto it = std::find_if(summary.begin(), summary.end(), [&](const NamespaceSummary& s) { return s.ns == ns; });
    ASSERT_NE(it, summary.end()) << row.ns;
    EXPECT_EQ(it->records, row.records) << row.ns;
    EXPECT_EQ(it->arrays, row.arrays) << row.ns;
    EXPECT_EQ(it->enums, row.enums) << row.ns;
    EXPECT_EQ(it->simple, row.simple) << row.ns;
}

INSTANTIATE_TEST_SUITE_P(Registrations, NamespaceTable, ::testing::ValuesIn(kNamespaces),
                         [](const ::testing::TestParamInfo<NamespaceRow>& info) {
                             // The index prefix keeps names unique even if two namespaces become
                             // equal once punctuation turns into underscores; for example,
                             // "urn:U_RKM" at index 1 becomes "1_urn_U_RKM". The cast to unsigned
                             // char keeps isalnum defined for bytes above 127.
                             std::string name = std::to_string(info.index) + "_" + std::string(info.param.ns);
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Together with the per-row test, this checks both directions. Every registered namespace must
// have a row, and the summary size must equal the number of rows that apply to this build.
TEST_F(RegistrationTest, EveryRegisteredNamespaceIsInTheTable) {
    const auto summary = typeRegistry().summary();
    for (const NamespaceSummary& s : summary) {
        const bool listed = std::any_of(std::begin(kNamespaces), std::end(kNamespaces),
                                        [&](const NamespaceRow& row) { return expand(row.ns) == s.ns; });
        EXPECT_TRUE(listed) << s.ns.toStdString();
    }
    int expected = 0;
    // The bool adds 1 for each row that applies: every non-cargo row, and cargo rows only with the
    // contracts.
    for (const NamespaceRow& row : kNamespaces) expected += !row.cargo || cargoContractsPresent();
    EXPECT_EQ(static_cast<int>(summary.size()), expected);
}

TEST_F(RegistrationTest, CargoOperationsTotal188WhenPresent) {
    if (!cargoContractsPresent()) GTEST_SKIP() << "the cargo-integration contracts are not in this build";
    int total = 0;
    // 101 + 34 + 42 + 11 = 188, the operation counts of ICargas, INFe, ICTe and IMDFe in the
    // interface table.
    for (const char* name : {"ICargas", "INFe", "ICTe", "IMDFe"}) total += static_cast<int>(iface(name).operations().size());
    EXPECT_EQ(total, 188);
}

TEST_F(RegistrationTest, CargoUnitsWithoutContractsRegisterNothing) {
    for (ServiceUnit* u : {&units::WSCargas(), &units::WSNFe(), &units::WSCTe(), &units::WSMDFe()}) {
        // The four cargo units are treated as ContractUnit so their contract presence and
        // registration counts can be read.
        const auto* unit = static_cast<ContractUnit*>(u);
        // With a contract, a unit registers exactly one interface and some types. Without one, it
        // registers no interface and no type under its name.
        if (unit->hasContract()) {
            EXPECT_EQ(unit->registeredInterfaces(), 1) << unit->name().toStdString();
            EXPECT_GT(unit->registeredTypes(), 0);
        } else {
            EXPECT_EQ(unit->registeredInterfaces(), 0);
            EXPECT_TRUE(typeRegistry().typesOfUnit(unit->name()).empty());
        }
    }
}

TEST_F(RegistrationTest, EachUnitStartsOnceWhileStarted) {
    const int types = typeRegistry().size();
    const int interfaces = interfaceRegistry().size();
    registerAll();  // a second start of every unit does no work
    EXPECT_EQ(typeRegistry().size(), types);
    EXPECT_EQ(interfaceRegistry().size(), interfaces);
    // A second start only raises each unit's count to 2, leaving both registry sizes unchanged.
    for (ServiceUnit* u : serviceUnits()) EXPECT_EQ(u->startCount(), 2) << u->name().toStdString();
    finalizeAll();
    // The first stop of two leaves the mapping built; only the stop that matches the first start
    // clears it.
    EXPECT_NE(MapeamentoTitulo(), nullptr);  // the last stop finalises
    finalizeAll();
    EXPECT_EQ(MapeamentoTitulo(), nullptr);
    // The registrations stay: they end with the registries.
    EXPECT_EQ(typeRegistry().size(), types);
}

TEST_F(RegistrationTest, CallersChooseTheHostsOfNamespaces) {
    // The registrations are cleared first so the custom hosts below take effect on a fresh
    // registration.
    resetRegistrations();
    NamespaceHosts hosts;
    hosts.defaultNamespace = QStringLiteral("http://services.example/");
    hosts.serviceHosts.insert(QStringLiteral("pamcard"), QStringLiteral("http://pamcard.example"));
    registerAll(hosts);
    EXPECT_EQ(iface("ISMP").ns(), "http://services.example/");
    // The action pattern "$DEFAULT_NSISMP/%operationName%" is expanded with the chosen default
    // namespace and then the operation name.
    EXPECT_EQ(iface("ISMP").soapActionFor(u"BuscaSMP"), "http://services.example/ISMP/BuscaSMP");
    EXPECT_EQ(iface("WSTransacional").ns(), "http://pamcard.example");
}

TEST_F(RegistrationTest, RegistryListingHasOneLinePerInterfaceThenPerNamespace) {
    // The listing has interface lines first, in registry order, then one types line per summary
    // namespace, with "-" where an encoding or action is absent.
    const QStringList lines = QString::fromStdString(registryListing()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), interfaceRegistry().size() + static_cast<int>(typeRegistry().summary().size()));
    EXPECT_EQ(lines.first(), "interface IRKMCep ops=9 style=rpc encoding=utf-8 ns=urn:U_RKM-IRKMCep "
                             "action=urn:U_RKM-IRKMCep#%operationName%");
    EXPECT_TRUE(lines.contains("interface WSTransacional ops=1 style=document encoding=- ns=" +
                               NamespaceHosts().serviceHost("pamcard") + " action=-"));
    EXPECT_TRUE(lines.contains("interface SiviraFullWebServiceHttpGet ops=11 style=rpc encoding=utf-8 ns=" +
                               expand("$SERVICE(ravex)/sivirafull/Service.asmx") + " action=-"));
    EXPECT_TRUE(lines.contains("types urn:ActionWebService records=1 arrays=1 enums=0 simple=0"));
    EXPECT_TRUE(lines.contains("types " + NamespaceHosts().defaultNamespace + " records=0 arrays=0 enums=0 simple=2"));
    if (cargoContractsPresent()) {
        EXPECT_TRUE(lines.contains("interface ICargas ops=101 style=document encoding=utf-8 ns=" +
                                   NamespaceHosts().defaultNamespace + " action=" + NamespaceHosts().defaultNamespace +
                                   "ICargas/%operationName%"));
    }
    // The split point is the interface count: lines before it must be interface lines, and those
    // after must be types lines.
    for (int k = 0; k < interfaceRegistry().size(); ++k) EXPECT_TRUE(lines[k].startsWith(u"interface ")) << k;
    for (int k = interfaceRegistry().size(); k < lines.size(); ++k) EXPECT_TRUE(lines[k].startsWith(u"types ")) << k;
}

}  // namespace

namespace {

// A unit whose contract cannot be read.
class BrokenUnit final : public ServiceUnit {
public:
    // A unit under a name no real unit uses, so its failure can be picked out from the failure
    // list.
    BrokenUnit() : ServiceUnit(QStringLiteral("WS_Quebrado")) {}

protected:
    // Every start throws ContractError, standing for a contract that cannot be read.
    void doInitialize(const UnitContext&) override { throw ContractError(QStringLiteral("contrato ilegível, linha 3")); }
};

// One rule at load: a unit that fails is named and left out; every other unit
// registers and the bank-slip map is built, whichever unit failed first.
TEST(ServiceLoadRule, AFailingUnitLeavesEveryOtherUnitAndTheBankSlipMapInPlace) {
    // Starts from empty registries so the counts and lookups below reflect only these four units.
    resetRegistrations();
    BrokenUnit broken;
    // The broken unit is placed first, so the test shows that a failure at the very start stops no
    // later unit.
    ServiceUnit* const order[] = {&broken, &units::WS_CEP(), &units::U_MapeamentoDadosPlugBoleto(),
                                  &units::U_AverbacaoSeguroATM()};
    const NamespaceHosts hosts;
    // The units register into the shared registries with default hosts.
    const UnitContext context{hosts, interfaceRegistry(), typeRegistry()};

    const std::vector<UnitFailure> failures = registerUnits(order, context);

    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].unit, QStringLiteral("WS_Quebrado"));
    EXPECT_EQ(failures[0].message, QStringLiteral("contrato ilegível, linha 3"));
    // A start that throws is not counted as a start.
    EXPECT_EQ(broken.startCount(), 0);
    EXPECT_NE(interfaceRegistry().find(QStringLiteral("IRKMCep")), nullptr);
    EXPECT_NE(interfaceRegistry().find(QStringLiteral("ATMWebSvrPortType")), nullptr);
    // The bank-slip mapping is built even though the first unit failed.
    ASSERT_NE(MapeamentoTitulo(), nullptr);
    EXPECT_EQ(MapeamentoTitulo()->count(), 58);
    // This plain TEST has no fixture to clean up, so it clears its registrations itself before
    // other tests run.
    resetRegistrations();
}

}  // namespace
