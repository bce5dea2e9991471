/*
 * Builds the bank-slip field map from five constant row arrays and keeps it in one process-wide
 * unit object. The two slip arrays pair a data-row column with a JSON key, and each record is
 * keyed by its column. The three registration arrays carry only a JSON key, which becomes the
 * table key, while the record gets an empty column and JSON key. PlugBoletoTables::build turns the
 * arrays into MappingTables through a record factory. The unit calls build when it is initialised
 * and releases the tables when it is finalised. The free accessors read the unit's current tables,
 * so they return null outside that window.
 */
#include "services/U_MapeamentoDadosPlugBoleto.h"

#include "services/Units.h"

#include <array>

namespace vx::services {
namespace {

// A row of the slip tables: column = key, JSON key, kind.
struct ColumnRow {
    // Both the table key and the record's column. Rows with no source column hold an empty string
    // here.
    const char* column;
    const char* jsonKey;
    TJSONTipoCampo kind;
};

// A row of the registration tables: the key is the JSON key; only the kind is set.
struct KeyRow {
    // Becomes the table key only; the record built from this row carries no JSON key, so a caller
    // reads it with key(i).
    const char* jsonKey;
    TJSONTipoCampo kind;
};

// The slip fields in table order, with VALOR the only tpMoney row. The declared size must match
// the rows: a larger size would leave trailing rows with null pointers, and columnTable would
// still append them.
constexpr std::array<ColumnRow, 58> kTitulo{{
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento", TJSONTipoCampo::tpString},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", TJSONTipoCampo::tpString},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", TJSONTipoCampo::tpString},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", TJSONTipoCampo::tpString},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco", TJSONTipoCampo::tpString},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ", TJSONTipoCampo::tpString},
    {"EMAIL_FINANCEIRO", "SacadoEmail", TJSONTipoCampo::tpString},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", TJSONTipoCampo::tpString},
    {"BAIRRO", "SacadoEnderecoBairro", TJSONTipoCampo::tpString},
    {"CEP", "SacadoEnderecoCep", TJSONTipoCampo::tpString},
    {"CIDADE", "SacadoEnderecoCidade", TJSONTipoCampo::tpString},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", TJSONTipoCampo::tpString},
    {"ENDERECO", "SacadoEnderecoLogradouro", TJSONTipoCampo::tpString},
    {"SacadoEnderecoPais", "SacadoEnderecoPais", TJSONTipoCampo::tpString},
    {"UF", "SacadoEnderecoUf", TJSONTipoCampo::tpString},
    {"NOME_CLIENTE", "SacadoNome", TJSONTipoCampo::tpString},
    {"SacadoTelefone", "SacadoTelefone", TJSONTipoCampo::tpString},
    {"SacadoCelular", "SacadoCelular", TJSONTipoCampo::tpString},
    {"DATA_EMISSAO", "TituloDataEmissao", TJSONTipoCampo::tpString},
    {"DATA_VENCIMENTO", "TituloDataVencimento", TJSONTipoCampo::tpString},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero", TJSONTipoCampo::tpString},
    {"NUMERO_TITULO", "TituloNumeroDocumento", TJSONTipoCampo::tpString},
    {"VALOR", "TituloValor", TJSONTipoCampo::tpMoney},
    {"ACEITE_COBRANCA", "TituloAceite", TJSONTipoCampo::tpString},
    {"TituloDocEspecie", "TituloDocEspecie", TJSONTipoCampo::tpString},
    {"", "TituloCodDesconto", TJSONTipoCampo::tpString},
    {"DATA_DESCONTO", "TituloDataDesconto", TJSONTipoCampo::tpString},
    {"DESCONTO", "TituloValorDescontoTaxa", TJSONTipoCampo::tpString},
    {"", "TituloCodDesconto2", TJSONTipoCampo::tpString},
    {"", "TituloDataDesconto2", TJSONTipoCampo::tpString},
    {"", "TituloValorDescontoTaxa2", TJSONTipoCampo::tpString},
    {"", "TituloCodigoJuros", TJSONTipoCampo::tpString},
    {"", "TituloDataJuros", TJSONTipoCampo::tpString},
    {"", "TituloValorJuros", TJSONTipoCampo::tpString},
    {"TituloCodigoMulta", "TituloCodigoMulta", TJSONTipoCampo::tpString},
    {"TituloDataMulta", "TituloDataMulta", TJSONTipoCampo::tpString},
    {"MULTA", "TituloValorMultaTaxa", TJSONTipoCampo::tpString},
    {"TituloCodProtesto", "TituloCodProtesto", TJSONTipoCampo::tpString},
    {"DIAS_PROTESTO", "TituloPrazoProtesto", TJSONTipoCampo::tpString},
    {"", "TituloCodBaixaDevolucao", TJSONTipoCampo::tpString},
    {"", "TituloPrazoBaixa", TJSONTipoCampo::tpString},
    {"", "TituloSacadorAvalista", TJSONTipoCampo::tpString},
    {"", "TituloSacadorAvalistaEndereco", TJSONTipoCampo::tpString},
    {"", "TituloSacadorAvalistaCidade", TJSONTipoCampo::tpString},
    {"", "TituloSacadorAvalistaCEP", TJSONTipoCampo::tpString},
    {"", "TituloSacadorAvalistaUF", TJSONTipoCampo::tpString},
    {"", "TituloInscricaoSacadorAvalista", TJSONTipoCampo::tpString},
    {"", "TituloEmissaoBoleto", TJSONTipoCampo::tpString},
    {"", "TituloCategoria", TJSONTipoCampo::tpString},
    {"", "TituloPostagemBoleto", TJSONTipoCampo::tpString},
    {"", "TituloCodEmissaoBloqueto", TJSONTipoCampo::tpString},
    {"", "TituloOutrosAcrescimos", TJSONTipoCampo::tpString},
    {"", "TituloInformacoesAdicionais", TJSONTipoCampo::tpString},
    {"", "TituloInstrucoes", TJSONTipoCampo::tpString},
    {"", "TituloParcela", TJSONTipoCampo::tpString},
    {"", "TituloVariacaoCarteira", TJSONTipoCampo::tpString},
    {"", "TituloCodigoReferencia", TJSONTipoCampo::tpString},
    {"", "TituloTipoCobranca", TJSONTipoCampo::tpString},
}};

// Built like kTitulo, but into its own table, MapeamentoTipoImpressao.
constexpr std::array<ColumnRow, 1> kTipoImpressao{{
    {"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", TJSONTipoCampo::tpInteger},
}};

// Every row here is tpString, so the records of this table differ only in their keys.
constexpr std::array<KeyRow, 11> kCedente{{
    {"CedenteRazaoSocial", TJSONTipoCampo::tpString},
    {"CedenteNomeFantasia", TJSONTipoCampo::tpString},
    {"CedenteCPFCNPJ", TJSONTipoCampo::tpString},
    {"CedenteEnderecoLogradouro", TJSONTipoCampo::tpString},
    {"CedenteEnderecoNumero", TJSONTipoCampo::tpString},
    {"CedenteEnderecoComplemento", TJSONTipoCampo::tpString},
    {"CedenteEnderecoBairro", TJSONTipoCampo::tpString},
    {"CedenteEnderecoCEP", TJSONTipoCampo::tpString},
    {"CedenteEnderecoCidadeIBGE", TJSONTipoCampo::tpString},
    {"CedenteTelefone", TJSONTipoCampo::tpString},
    {"CedenteEmail", TJSONTipoCampo::tpString},
}};

// The last two rows are tpBoolean; all others are tpString.
constexpr std::array<KeyRow, 10> kConta{{
    {"ContaCodigoBanco", TJSONTipoCampo::tpString},
    {"ContaAgencia", TJSONTipoCampo::tpString},
    {"ContaAgenciaDV", TJSONTipoCampo::tpString},
    {"ContaNumero", TJSONTipoCampo::tpString},
    {"ContaNumeroDV", TJSONTipoCampo::tpString},
    {"ContaTipo", TJSONTipoCampo::tpString},
    {"ContaCodigoBeneficiario", TJSONTipoCampo::tpString},
    {"ContaCodigoEmpresa", TJSONTipoCampo::tpString},
    {"ContaValidacaoAtiva", TJSONTipoCampo::tpBoolean},
    {"ContaImpressaoAtualizada", TJSONTipoCampo::tpBoolean},
}};

// Mixes tpString, tpBoolean and tpInteger kinds; one key, Conta, has no Convenio prefix.
constexpr std::array<KeyRow, 15> kConvenio{{
    {"ConvenioNumero", TJSONTipoCampo::tpString},
    {"ConvenioDescricao", TJSONTipoCampo::tpString},
    {"ConvenioCarteira", TJSONTipoCampo::tpString},
    {"ConvenioEspecie", TJSONTipoCampo::tpString},
    {"ConvenioPadraoCNAB", TJSONTipoCampo::tpString},
    {"ConvenioReiniciarDiariamente", TJSONTipoCampo::tpBoolean},
    {"ConvenioNumeroRemessa", TJSONTipoCampo::tpString},
    {"ConvenioUtilizaVan", TJSONTipoCampo::tpBoolean},
    {"Conta", TJSONTipoCampo::tpInteger},
    {"ConvenioDensidaDeRemessa", TJSONTipoCampo::tpInteger},
    {"ConvenioApiId", TJSONTipoCampo::tpString},
    {"ConvenioApiKey", TJSONTipoCampo::tpString},
    {"ConvenioApiSecret", TJSONTipoCampo::tpString},
    {"ConvenioEstacao", TJSONTipoCampo::tpString},
    {"ConvenioNossoNumeroBanco", TJSONTipoCampo::tpBoolean},
}};

// Appends in row order, so the table keeps the array's order. Columns that repeat, empty ones
// included, become duplicate keys.
template <std::size_t N>
std::unique_ptr<MappingTable> columnTable(const std::array<ColumnRow, N>& rows, const MappingFactory& make) {
    auto table = std::make_unique<MappingTable>();
    for (const ColumnRow& r : rows) {
        // Converted once and used both as the key and as the record's column, so the two are equal
        // at build time. A later setNomeColunaDataSet changes only the record.
        const QString column = QString::fromLatin1(r.column);
        // Whatever the factory returns is stored as is, and the table takes ownership of it.
        table->append(column, make(column, QString::fromLatin1(r.jsonKey), r.kind));
    }
    return table;
}

template <std::size_t N>
std::unique_ptr<MappingTable> keyTable(const std::array<KeyRow, N>& rows, const MappingFactory& make) {
    auto table = std::make_unique<MappingTable>();
    // Each record gets a null QString for both its column and its JSON key; only its kind comes
    // from the row.
    for (const KeyRow& r : rows) table->append(QString::fromLatin1(r.jsonKey), make(QString(), QString(), r.kind));
    return table;
}

// The unit: builds the tables at initialisation and frees them at finalisation.
class PlugBoletoUnit final : public ServiceUnit {
public:
    PlugBoletoUnit() : ServiceUnit(QStringLiteral("U_MapeamentoDadosPlugBoleto")) {}
    // Each pointer is null until doInitialize runs and again after doFinalize.
    const PlugBoletoTables& tables() const { return tables_; }

protected:
    // Move-assignment destroys any tables already held. No factory is passed, so plain
    // TDeDadosParaJSON records are made.
    void doInitialize(const UnitContext&) override { tables_ = PlugBoletoTables::build(); }
    // Destroys records table by table in declaration order and leaves all five pointers null,
    // which is what the accessors then return.
    void doFinalize() override { tables_.release(); }

private:
    // Default-constructed with five null pointers.
    PlugBoletoTables tables_;
};

// Constructed on the first call and destroyed at process exit; the unit accessor and the five
// table accessors all share this object.
PlugBoletoUnit& plugBoletoUnit() {
    static PlugBoletoUnit unit;
    return unit;
}

}  // namespace

// A linear scan from the front, so the first of duplicate keys wins, and the comparison is exact
// and case-sensitive. Example: in MapeamentoTitulo, VALOR is the 23rd row, so indexOf returns 22.
int MappingTable::indexOf(QStringView key) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].first == key) return static_cast<int>(i);
    return -1;
}

// Hands out the record of the first match without giving up ownership; the pointer dies with
// release() or with the table.
const TDeDadosParaJSON* MappingTable::find(QStringView key) const {
    const int i = indexOf(key);
    return i < 0 ? nullptr : entries_[static_cast<std::size_t>(i)].second.get();
}

// Makes no duplicate check; the key is copied and the record moves into the table.
void MappingTable::append(const QString& key, std::unique_ptr<TDeDadosParaJSON> record) {
    entries_.emplace_back(key, std::move(record));
}

// The explicit loop fixes the destruction order at first to last, because vector::clear leaves
// that order unspecified. The destructor calls this too, and a second call finds no entries and
// does nothing.
void MappingTable::release() {
    for (auto& entry : entries_) entry.second.reset();
    entries_.clear();
}

PlugBoletoTables PlugBoletoTables::build(const MappingFactory& factory) {
    // An empty factory is replaced by one that makes plain records. A caller's factory, such as a
    // test subclass, is called once per row.
    const MappingFactory make = factory ? factory : [](const QString& column, const QString& jsonKey, TJSONTipoCampo kind) {
        return std::make_unique<TDeDadosParaJSON>(column, jsonKey, kind);
    };
    PlugBoletoTables t;
    // The tables are built in member order: title, print type, cedente, conta, then convenio, and
    // the factory sees its calls in that order.
    t.MapeamentoTitulo = columnTable(kTitulo, make);
    t.MapeamentoTipoImpressao = columnTable(kTipoImpressao, make);
    t.MapeamentoCedente = keyTable(kCedente, make);
    t.MapeamentoConta = keyTable(kConta, make);
    t.MapeamentoConvenio = keyTable(kConvenio, make);
    return t;
}

void PlugBoletoTables::release() {
    // Takes pointers to the members so each unique_ptr itself can be reset.
    for (auto* table : {&MapeamentoTitulo, &MapeamentoTipoImpressao, &MapeamentoCedente, &MapeamentoConta,
                        &MapeamentoConvenio}) {
        // Releasing before reset destroys the records of one table first to last before the table
        // goes; a null pointer, as after an earlier release, is skipped.
        if (*table) (*table)->release();
        table->reset();
    }
}

// Each accessor goes through plugBoletoUnit, so the first call constructs the unit. A returned
// pointer must not be kept across finalisation, which destroys the table.
const MappingTable* MapeamentoTitulo() { return plugBoletoUnit().tables().MapeamentoTitulo.get(); }
const MappingTable* MapeamentoTipoImpressao() { return plugBoletoUnit().tables().MapeamentoTipoImpressao.get(); }
const MappingTable* MapeamentoCedente() { return plugBoletoUnit().tables().MapeamentoCedente.get(); }
const MappingTable* MapeamentoConta() { return plugBoletoUnit().tables().MapeamentoConta.get(); }
const MappingTable* MapeamentoConvenio() { return plugBoletoUnit().tables().MapeamentoConvenio.get(); }

namespace units {

// Returns the same object the table accessors read, typed as its ServiceUnit base.
ServiceUnit& U_MapeamentoDadosPlugBoleto() { return plugBoletoUnit(); }

}  // namespace units

}  // namespace vx::services
