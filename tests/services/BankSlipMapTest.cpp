// The bank-slip field map: exact contents of the five tables, find by key,
// and every mapping record destroyed once.
#include "services/ServicesFixture.h"

#include "services/U_MapeamentoDadosPlugBoleto.h"

using namespace vx::services;
using namespace vx::services::test;

namespace {

using BankSlipMapTest = ServicesFixture;
using K = TJSONTipoCampo;

// One expected entry of a mapping table, holding the lookup key, the dataset column name, the JSON
// key and the JSON kind, in the order expectTable compares them.
struct Row {
    const char* key;
    const char* column;
    const char* jsonKey;
    K kind;
};

// The ASSERTs on null and on the count stop the check before indexing, so a table of the wrong
// length fails once rather than once per missing row. Each EXPECT carries a 1-based row number, so
// "row 26" names the 26th entry of the expected list.
void expectTable(const MappingTable* table, const std::vector<Row>& rows) {
    ASSERT_TRUE(table);
    ASSERT_EQ(table->count(), static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int k = static_cast<int>(i);
        EXPECT_EQ(table->key(k), QString::fromLatin1(rows[i].key)) << "row " << i + 1;
        EXPECT_EQ(table->record(k).NomeColunaDataSet(), QString::fromLatin1(rows[i].column)) << "row " << i + 1;
        EXPECT_EQ(table->record(k).NomeColunaAPI(), QString::fromLatin1(rows[i].jsonKey)) << "row " << i + 1;
        EXPECT_EQ(table->record(k).TipoDoCampoJSON(), rows[i].kind) << "row " << i + 1;
    }
}

// Builds rows for tables whose key is its dataset column. Each tuple (column, jsonKey, kind)
// becomes {column, column, jsonKey, kind}, so ("VALOR", "TituloValor", tpMoney) gives "VALOR" as
// both key and column.
std::vector<Row> columnRows(const std::vector<std::tuple<const char*, const char*, K>>& rows) {
    std::vector<Row> out;
    for (const auto& [column, jsonKey, kind] : rows) out.push_back({column, column, jsonKey, kind});
    return out;
}

// Builds rows for tables keyed by name alone. Column and JSON key are left empty, so expectTable
// also requires both strings to be empty in every record of such a table.
std::vector<Row> keyRows(const std::vector<std::pair<const char*, K>>& rows) {
    std::vector<Row> out;
    for (const auto& [key, kind] : rows) out.push_back({key, "", "", kind});
    return out;
}

// The 58 tuples are compared in their declared order. 26 of them have an empty column and
// therefore an empty key, and only VALOR is tpMoney; EdgeCasesOfTheSlipTable counts the same facts
// from the built table on its own.
TEST_F(BankSlipMapTest, TituloHoldsItsFiftyEightRowsInOrder) {
    // S names the kind that 57 of the 58 rows share.
    const K S = K::tpString;
    expectTable(MapeamentoTitulo(),
                columnRows({{"LOCAL_PAGAMENTO", "TituloLocalPagamento", S},
                            {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", S},
                            {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", S},
                            {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", S},
                            {"CODIGO_BANCO", "CedenteContaCodigoBanco", S},
                            {"CNPJ_CLIENTE", "SacadoCPFCNPJ", S},
                            {"EMAIL_FINANCEIRO", "SacadoEmail", S},
                            {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", S},
                            {"BAIRRO", "SacadoEnderecoBairro", S},
                            {"CEP", "SacadoEnderecoCep", S},
                            {"CIDADE", "SacadoEnderecoCidade", S},
                            {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", S},
                            {"ENDERECO", "SacadoEnderecoLogradouro", S},
                            {"SacadoEnderecoPais", "SacadoEnderecoPais", S},
                            {"UF", "SacadoEnderecoUf", S},
                            {"NOME_CLIENTE", "SacadoNome", S},
                            {"SacadoTelefone", "SacadoTelefone", S},
                            {"SacadoCelular", "SacadoCelular", S},
                            {"DATA_EMISSAO", "TituloDataEmissao", S},
                            {"DATA_VENCIMENTO", "TituloDataVencimento", S},
                            {"NUMERO_TITULO_BANCO", "TituloNossoNumero", S},
                            {"NUMERO_TITULO", "TituloNumeroDocumento", S},
                            {"VALOR", "TituloValor", K::tpMoney},
                            {"ACEITE_COBRANCA", "TituloAceite", S},
                            {"TituloDocEspecie", "TituloDocEspecie", S},
                            {"", "TituloCodDesconto", S},
                            {"DATA_DESCONTO", "TituloDataDesconto", S},
                            {"DESCONTO", "TituloValorDescontoTaxa", S},
                            {"", "TituloCodDesconto2", S},
                            {"", "TituloDataDesconto2", S},
                            {"", "TituloValorDescontoTaxa2", S},
                            {"", "TituloCodigoJuros", S},
                            {"", "TituloDataJuros", S},
                            {"", "TituloValorJuros", S},
                            {"TituloCodigoMulta", "TituloCodigoMulta", S},
                            {"TituloDataMulta", "TituloDataMulta", S},
                            {"MULTA", "TituloValorMultaTaxa", S},
                            {"TituloCodProtesto", "TituloCodProtesto", S},
                            {"DIAS_PROTESTO", "TituloPrazoProtesto", S},
                            {"", "TituloCodBaixaDevolucao", S},
                            {"", "TituloPrazoBaixa", S},
                            {"", "TituloSacadorAvalista", S},
                            {"", "TituloSacadorAvalistaEndereco", S},
                            {"", "TituloSacadorAvalistaCidade", S},
                            {"", "TituloSacadorAvalistaCEP", S},
                            {"", "TituloSacadorAvalistaUF", S},
                            {"", "TituloInscricaoSacadorAvalista", S},
                            {"", "TituloEmissaoBoleto", S},
                            {"", "TituloCategoria", S},
                            {"", "TituloPostagemBoleto", S},
                            {"", "TituloCodEmissaoBloqueto", S},
                            {"", "TituloOutrosAcrescimos", S},
                            {"", "TituloInformacoesAdicionais", S},
                            {"", "TituloInstrucoes", S},
                            {"", "TituloParcela", S},
                            {"", "TituloVariacaoCarteira", S},
                            {"", "TituloCodigoReferencia", S},
                            {"", "TituloTipoCobranca", S}}));
}

// Between them, the four tables here hold 1 + 11 + 10 + 15 rows, the same counts the ownership
// test adds to Titulo's 58.
TEST_F(BankSlipMapTest, TipoImpressaoCedenteContaAndConvenio) {
    const K S = K::tpString, B = K::tpBoolean, I = K::tpInteger;
    // TipoImpressao is the only table here built with columnRows, so its single key equals its
    // column, and its kind is integer.
    expectTable(MapeamentoTipoImpressao(), columnRows({{"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", I}}));
    expectTable(MapeamentoCedente(),
                keyRows({{"CedenteRazaoSocial", S}, {"CedenteNomeFantasia", S}, {"CedenteCPFCNPJ", S},
                         {"CedenteEnderecoLogradouro", S}, {"CedenteEnderecoNumero", S}, {"CedenteEnderecoComplemento", S},
                         {"CedenteEnderecoBairro", S}, {"CedenteEnderecoCEP", S}, {"CedenteEnderecoCidadeIBGE", S},
                         {"CedenteTelefone", S}, {"CedenteEmail", S}}));
    expectTable(MapeamentoConta(),
                keyRows({{"ContaCodigoBanco", S}, {"ContaAgencia", S}, {"ContaAgenciaDV", S}, {"ContaNumero", S},
                         {"ContaNumeroDV", S}, {"ContaTipo", S}, {"ContaCodigoBeneficiario", S}, {"ContaCodigoEmpresa", S},
                         {"ContaValidacaoAtiva", B}, {"ContaImpressaoAtualizada", B}}));
    // "Conta" is the one key in this table without the "Convenio" prefix; EdgeCasesOfTheSlipTable
    // checks its kind and its empty JSON name separately.
    expectTable(MapeamentoConvenio(),
                keyRows({{"ConvenioNumero", S}, {"ConvenioDescricao", S}, {"ConvenioCarteira", S}, {"ConvenioEspecie", S},
                         {"ConvenioPadraoCNAB", S}, {"ConvenioReiniciarDiariamente", B}, {"ConvenioNumeroRemessa", S},
                         {"ConvenioUtilizaVan", B}, {"Conta", I}, {"ConvenioDensidaDeRemessa", I}, {"ConvenioApiId", S},
                         {"ConvenioApiKey", S}, {"ConvenioApiSecret", S}, {"ConvenioEstacao", S},
                         {"ConvenioNossoNumeroBanco", B}}));
}

// One lookup case, made of the key, the index indexOf must return and the JSON key of the record
// find must return. An index of -1 requires both calls to report absence.
struct FindCase {
    const char* key;
    int index;  // -1: not found
    const char* jsonKey;
};

// gtest calls this to print the parameter in test output, so a case shows as its quoted key.
void PrintTo(const FindCase& c, std::ostream* out) { *out << '"' << c.key << '"'; }

class TituloFind : public ServicesFixture, public ::testing::WithParamInterface<FindCase> {};

// indexOf and find are held to the same case, so both must pick the same entry among duplicates.
// With 26 empty keys in the table, "" has to resolve to the first of them, index 25.
TEST_P(TituloFind, ReturnsTheFirstEntryWithTheKey) {
    const FindCase& c = GetParam();
    EXPECT_EQ(MapeamentoTitulo()->indexOf(QString::fromLatin1(c.key)), c.index);
    const TDeDadosParaJSON* found = MapeamentoTitulo()->find(QString::fromLatin1(c.key));
    if (c.index < 0) {
        EXPECT_EQ(found, nullptr);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->NomeColunaAPI(), QString::fromLatin1(c.jsonKey));
}

// The indexes are 0-based positions in the Titulo list: VALOR is its 23rd row (22), SacadoTelefone
// its 17th (16), TituloCodProtesto its 38th (37) and DATA_DESCONTO its 27th (26). "valor" misses,
// so lookup is case-sensitive, and "TituloValor" misses, so find matches keys and never JSON
// names.
INSTANTIATE_TEST_SUITE_P(
    Keys, TituloFind,
    ::testing::Values(FindCase{"", 25, "TituloCodDesconto"},  // row 26: the first of the 26 empty keys
                      FindCase{"VALOR", 22, "TituloValor"}, FindCase{"SacadoTelefone", 16, "SacadoTelefone"},
                      FindCase{"TituloCodProtesto", 37, "TituloCodProtesto"},
                      FindCase{"DATA_DESCONTO", 26, "TituloDataDesconto"}, FindCase{"valor", -1, ""},
                      FindCase{"TituloValor", -1, ""}),
    [](const ::testing::TestParamInfo<FindCase>& info) {
                             // Parameter names must be unique and alphanumeric or underscore. The
                             // index prefix keeps the empty key from giving an empty name: case 0
                             // with key "" becomes "0_", and case 1 becomes "1_VALOR". Every other
                             // character is turned into '_'.
                             std::string name = std::to_string(info.index) + "_" + std::string(info.param.key);
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// These counts are taken from the built table, not from the expected list: 26 empty keys, one
// money field, and 7 rows whose key equals their JSON key. Every key must also equal its dataset
// column.
TEST_F(BankSlipMapTest, EdgeCasesOfTheSlipTable) {
    const MappingTable& t = *MapeamentoTitulo();
    int empty = 0, money = 0, ownName = 0;
    for (int i = 0; i < t.count(); ++i) {
        empty += t.key(i).isEmpty();
        money += t.record(i).TipoDoCampoJSON() == K::tpMoney;
        // The isEmpty guard keeps rows without a key out of this count. The seven rows that
        // qualify include SacadoTelefone, TituloDocEspecie and TituloCodProtesto.
        ownName += !t.key(i).isEmpty() && t.key(i) == t.record(i).NomeColunaAPI();
        EXPECT_EQ(t.key(i), t.record(i).NomeColunaDataSet());
    }
    EXPECT_EQ(empty, 26);
    EXPECT_EQ(money, 1);
    EXPECT_EQ(ownName, 7);
    // The date columns are mapped as tpString, not as a date kind. find is dereferenced without a
    // check, so these keys are taken to be present.
    for (const char* date : {"DATA_EMISSAO", "DATA_VENCIMENTO", "DATA_DESCONTO"})
        EXPECT_EQ(t.find(QString::fromLatin1(date))->TipoDoCampoJSON(), K::tpString) << date;
    // The u"" literal goes straight to find as a view. As with every key-only row, "Conta" carries
    // an empty JSON name.
    EXPECT_EQ(MapeamentoConvenio()->find(u"Conta")->TipoDoCampoJSON(), K::tpInteger);
    EXPECT_EQ(MapeamentoConvenio()->find(u"Conta")->NomeColunaAPI(), QString());
}

// Each setter replaces its value, and an empty string is stored as given. The test also pins
// tpMoney's ordinal at 6 and toString's spelling of the enumerators.
TEST(BankSlipRecordTest, SettersOnlyStoreTheNewValue) {
    TDeDadosParaJSON r(QStringLiteral("A"), QStringLiteral("B"), K::tpDate);
    r.setNomeColunaDataSet(QString());
    r.setNomeColunaAPI(QStringLiteral("C"));
    r.setTipoDoCampoJSON(K::tpDateTime);
    EXPECT_EQ(r.NomeColunaDataSet(), QString());
    EXPECT_EQ(r.NomeColunaAPI(), "C");
    EXPECT_EQ(r.TipoDoCampoJSON(), K::tpDateTime);
    EXPECT_EQ(static_cast<int>(K::tpMoney), 6);
    EXPECT_STREQ(toString(K::tpNumeric), "tpNumeric");
}

// The five tables are built through a factory that makes counting records, so the test can observe
// how many records are alive and the order in which they are destroyed.
TEST(BankSlipOwnershipTest, EveryMappingRecordIsDestroyedOnceInTableOrder) {
    int live = 0;
    std::vector<QString> destroyed;
    // Each record raises the shared live count when built. When destroyed, it lowers the count and
    // logs its JSON key, or "-" when that key is empty. It holds references to the test's locals,
    // which are declared before any table.
    class Counted : public TDeDadosParaJSON {
    public:
        Counted(const QString& c, const QString& j, K k, int& live, std::vector<QString>& log)
            : TDeDadosParaJSON(c, j, k), live_(live), log_(log) {
            ++live_;
        }
        ~Counted() override {
            --live_;
            log_.push_back(NomeColunaAPI().isEmpty() ? QStringLiteral("-") : NomeColunaAPI());
        }

    private:
        int& live_;
        std::vector<QString>& log_;
    };
    {
        PlugBoletoTables tables = PlugBoletoTables::build([&](const QString& c, const QString& j, K k) {
            return std::make_unique<Counted>(c, j, k, live, destroyed);
        });
        // 58 + 1 + 11 + 10 + 15 = 95 records, one for each row of the five tables.
        EXPECT_EQ(live, 58 + 1 + 11 + 10 + 15);
        // release destroys every record immediately and nulls the table pointers.
        tables.release();
        EXPECT_EQ(live, 0);
        EXPECT_EQ(tables.MapeamentoTitulo, nullptr);
        ASSERT_EQ(destroyed.size(), 95u);
        EXPECT_EQ(destroyed.front(), "TituloLocalPagamento");  // first table, first record
        // Index 57 holds Titulo's last row and index 58 the single TipoImpressao row, so release
        // finishes the Titulo table before starting the next.
        EXPECT_EQ(destroyed[57], "TituloTipoCobranca");
        EXPECT_EQ(destroyed[58], "TipoImpressao");
        tables.release();  // a second release finds nothing to destroy
    }
    // Neither the second release nor the destructor at the end of the scope logged anything more;
    // the log is still 95.
    EXPECT_EQ(destroyed.size(), 95u);
    {
        // Tables that are never released explicitly still destroy their records once.
        PlugBoletoTables tables = PlugBoletoTables::build([&](const QString& c, const QString& j, K k) {
            return std::make_unique<Counted>(c, j, k, live, destroyed);
        });
    }
    // Here the destructor alone destroys all 95 records, once each, so the log reaches 95 + 95 =
    // 190.
    EXPECT_EQ(live, 0);
    EXPECT_EQ(destroyed.size(), 190u);
}

// finalizeAll nulls all five accessors, and registerAll builds the tables again, with Titulo back
// at 58 rows.
TEST_F(BankSlipMapTest, TablesLiveFromLoadToUnload) {
    EXPECT_NE(MapeamentoConta(), nullptr);
    finalizeAll();
    EXPECT_EQ(MapeamentoTitulo(), nullptr);
    EXPECT_EQ(MapeamentoTipoImpressao(), nullptr);
    EXPECT_EQ(MapeamentoCedente(), nullptr);
    EXPECT_EQ(MapeamentoConta(), nullptr);
    EXPECT_EQ(MapeamentoConvenio(), nullptr);
    registerAll();
    EXPECT_EQ(MapeamentoTitulo()->count(), 58);
}

}  // namespace
