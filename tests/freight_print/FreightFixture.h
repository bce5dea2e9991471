#pragma once
// The freight-bill fixture: a fresh database holding bills of every kind the
// two layouts tell apart, the host's freight-bill screen opened on it under
// the host's alias, the module's alias "Data_Base" attached to the same
// connection, and the print component's preview and printer replaced by
// recorders. Numbers and dates use the Brazilian formats while it lives.

#include "host/HostFretesScreen.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/Variant.h"
#include "platform/dotmatrix/PageModel.h"
#include "platform/dotmatrix/PreviewPresenter.h"
#include "platform/dotmatrix/PrinterOutput.h"
#include "support/TestDatabase.h"

#include <QByteArray>
#include <QDate>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx::dotmatrix {
// Readable items in failure messages.
inline void PrintTo(const PlacedItem& item, std::ostream* os) {
    *os << "(" << item.line << ", " << item.column << ", " << item.style.code().toStdString() << ", \""
        << item.text.toStdString() << "\")";
}
}  // namespace vx::dotmatrix

namespace vx::test {

// Bills 42, 43 and 44 of company 1 (inserted in the reverse of their number
// order), and a bill 42 of company 2 that the screen never lists.
//  42: sender and recipient not rural, recipient address not typed, consignee,
//      paid at origin (QUEMPAGA 0), freight invoice 500 with an "AV" receivable,
//      carrier and driver, remarks "A" CR LF "B", issued 05/03/2024 10:30.
//  43: rural sender (property 100) and rural recipient (property 200), no
//      consignee, QUEMPAGA 1, freight invoice 501 with a "CO" receivable, no
//      carrier and no driver, issued 06/03/2024.
//  44: sender flagged 2 with a property, recipient address typed, QUEMPAGA 3,
//      freight invoice 502 with a card receivable, already printed ("I").
// Invoice 503 has no receivable; invoice 600 is the transported one of bill 42.
inline const char* kFreightFixture = R"SQL(
INSERT INTO VOREX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Transportes Água Clara Ltda');
INSERT INTO VOREX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Distribuidora São João');
INSERT INTO VOREX_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (10, 'Rio Verde', 'GO');
INSERT INTO VOREX_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (11, 'Jataí', 'GO');
INSERT INTO VOREX_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (12, 'Cuiabá', 'MT');
INSERT INTO VOREX_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('75900-000', 10);
INSERT INTO VOREX_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('78000-000', 12);
INSERT INTO VOREX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, ENDERECO, NUMERO, CIDADE, UF, FONE, PROPRIEDADE_RURAL)
  VALUES (1, 'Remetente Urbano Ltda', '11.111.111/0001-11', 'IE-111', 'Rua das Flores', '100', 'Goiânia', 'GO', NULL, 0);
INSERT INTO VOREX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, ENDERECO, NUMERO, CIDADE, UF, FONE, PROPRIEDADE_RURAL)
  VALUES (2, 'Produtor Remetente', '222.222.222-22', 'RG-222', 'Rua Dois', '2', 'Cidade Dois', 'PR', NULL, 1);
INSERT INTO VOREX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, ENDERECO, NUMERO, CIDADE, UF, FONE, PROPRIEDADE_RURAL)
  VALUES (3, 'Destinatário Urbano SA', '33.333.333/0001-33', 'IE-333', 'Avenida Central', '300', 'Anápolis', 'GO', NULL, 0);
INSERT INTO VOREX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, ENDERECO, NUMERO, CIDADE, UF, FONE, PROPRIEDADE_RURAL)
  VALUES (4, 'Fazendeiro Destinatário', '444.444.444-44', 'RG-444', 'Rua Quatro', '4', 'Mineiros', 'MT', NULL, 1);
INSERT INTO VOREX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, ENDERECO, NUMERO, CIDADE, UF, FONE, PROPRIEDADE_RURAL)
  VALUES (5, 'Entidade Marcada Dois', '555.555.555-55', 'RG-555', 'Rua Cinco', '5', 'Cidade Cinco', 'SP', NULL, 2);
INSERT INTO VOREX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, ENDERECO, NUMERO, CIDADE, UF, FONE, PROPRIEDADE_RURAL)
  VALUES (6, 'Consignatário Ltda', '66.666.666/0001-66', 'IE-666', 'Rua Seis', '6', 'Santos', 'SP', NULL, NULL);
INSERT INTO VOREX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, ENDERECO, NUMERO, CIDADE, UF, FONE, PROPRIEDADE_RURAL)
  VALUES (7, 'Motorista Entidade', '777.777.777-77', 'RG-777', 'Rua Sete', '7', 'Rio Verde', 'GO', '(64) 99999-7777', 0);
INSERT INTO VOREX_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE, CEP, ENDERECO, NUMERO, INSCRICAO_PRODUTOR, CNPJ_PROPRIEDADE)
  VALUES (100, 'Fazenda Boa Vista', 2, '75900-000', 'Estrada Um', 'km 3', 'IP-100', '10.100.100/0001-00');
INSERT INTO VOREX_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE, CEP, ENDERECO, NUMERO, INSCRICAO_PRODUTOR, CNPJ_PROPRIEDADE)
  VALUES (200, 'Fazenda Santa Luzia', 4, '78000-000', NULL, NULL, 'IP-200', NULL);
INSERT INTO VOREX_PEC.NATUREZA_CARGA (ID_NATUREZA_CARGA, DESCRICAO) VALUES (1, 'Gado bovino');
INSERT INTO VOREX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NUMERO_NOTA, CODIGO_EMPRESA, ID_ENTIDADE, DATA_EMISSAO) VALUES (500, 9001, 1, 3, TO_DATE('05/03/2024', 'DD/MM/YYYY'));
INSERT INTO VOREX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NUMERO_NOTA, CODIGO_EMPRESA, ID_ENTIDADE, DATA_EMISSAO) VALUES (501, 9002, 1, 4, TO_DATE('06/03/2024', 'DD/MM/YYYY'));
INSERT INTO VOREX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NUMERO_NOTA, CODIGO_EMPRESA, ID_ENTIDADE, DATA_EMISSAO) VALUES (502, 9003, 1, 3, TO_DATE('07/03/2024', 'DD/MM/YYYY'));
INSERT INTO VOREX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NUMERO_NOTA, CODIGO_EMPRESA, ID_ENTIDADE, DATA_EMISSAO) VALUES (503, 9004, 1, 3, TO_DATE('07/03/2024', 'DD/MM/YYYY'));
INSERT INTO VOREX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NUMERO_NOTA, CODIGO_EMPRESA, ID_ENTIDADE, DATA_EMISSAO) VALUES (600, 7788, 1, 3, TO_DATE('04/03/2024', 'DD/MM/YYYY'));
INSERT INTO VOREX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO, DESCRICAO) VALUES (1, 'AV', 'À Vista');
INSERT INTO VOREX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO, DESCRICAO) VALUES (2, 'CO', 'Cobrança');
INSERT INTO VOREX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO, DESCRICAO) VALUES (3, 'CR', 'Cartão de Crédito');
INSERT INTO VOREX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, ID_ENTIDADE, NUMERO_DOCUMENTO, ID_ESPECIE_COBRANCA, VALOR, DATA_VENCIMENTO)
  VALUES (1, 1, 3, '9001/1', 1, 1234.5, TO_DATE('05/04/2024', 'DD/MM/YYYY'));
INSERT INTO VOREX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, ID_ENTIDADE, NUMERO_DOCUMENTO, ID_ESPECIE_COBRANCA, VALOR, DATA_VENCIMENTO)
  VALUES (2, 1, 4, '9002/1', 2, 250, TO_DATE('06/04/2024', 'DD/MM/YYYY'));
INSERT INTO VOREX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, ID_ENTIDADE, NUMERO_DOCUMENTO, ID_ESPECIE_COBRANCA, VALOR, DATA_VENCIMENTO)
  VALUES (3, 1, 3, '9003/1', 3, 80, TO_DATE('07/04/2024', 'DD/MM/YYYY'));
INSERT INTO VOREX_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 500);
INSERT INTO VOREX_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (2, 501);
INSERT INTO VOREX_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (3, 502);
INSERT INTO VOREX_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, RAZAO_SOCIAL, ENDERECO, NUMERO, CIDADE, UF, CGC, TELEFONE)
  VALUES (1, 'Transportadora Rápida Ltda', 'Rodovia BR-060', 'km 5', 'Rio Verde', 'GO', '44.444.444/0001-44', '(64) 3621-0000');
INSERT INTO VOREX_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, NOME, CARGO, CNH, ID_ENTIDADE) VALUES (10, NULL, 'João Motorista', 'Motorista', '01234567890', 7);
INSERT INTO VOREX_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SERIE, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, SITUACAO,
    ID_REMETENTE, ID_DESTINATARIO, ID_CONSIGNATARIO, ID_PROPRIEDADE_REMETENTE, ID_PROPRIEDADE_DESTINATARIO,
    ENDERECO_DESTINATARIO, CIDADE_DESTINATARIO, UF_DESTINATARIO, ENDERECO_CONSIGNATARIO, CIDADE_CONSIGNATARIO, UF_CONSIGNATARIO,
    QUEMPAGA, SEQUENCIAL_NOTA_SAIDA_FRETE, SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA_TRANSPORTADA, PESO_FRETE, VALOR_SUBTOTAL, VALOR_SEC_CAT,
    VALOR_DESPESAS, VALOR_PEDAGIO, VALOR_OUTROS, VALOR_TOTAL, BASE_CALCULO, ALIQUOTA, VALOR_ICMS, ID_NATUREZA_CARGA, QTDE_VOLUMES,
    ESPECIE, PESO_FATURA, M3_LITROS, TOTAL_FATURA, OBSERVACAO, ID_TRANSPORTADORA, ID_MOTORISTA, PLACA, PLACA_CARRETA, ID_CIDADE_PLACA)
  VALUES (1, 1, 44, '1', 5352, TO_DATE('07/03/2024', 'DD/MM/YYYY'), 'I',
    5, 3, NULL, 100, NULL,
    'Rua Digitada 99', 'Cidade Digitada', 'MS', NULL, NULL, NULL,
    3, 502, NULL, 4455, 150, 300, 0, 0, 0, 0, 300, 300, 7, 21, 1, 1,
    'Caixa', 20, NULL, 900, NULL, 1, NULL, 'JKL0M12', NULL, NULL);
INSERT INTO VOREX_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SERIE, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, SITUACAO,
    ID_REMETENTE, ID_DESTINATARIO, ID_CONSIGNATARIO, ID_PROPRIEDADE_REMETENTE, ID_PROPRIEDADE_DESTINATARIO,
    ENDERECO_DESTINATARIO, CIDADE_DESTINATARIO, UF_DESTINATARIO, ENDERECO_CONSIGNATARIO, CIDADE_CONSIGNATARIO, UF_CONSIGNATARIO,
    QUEMPAGA, SEQUENCIAL_NOTA_SAIDA_FRETE, SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA_TRANSPORTADA, PESO_FRETE, VALOR_SUBTOTAL, VALOR_SEC_CAT,
    VALOR_DESPESAS, VALOR_PEDAGIO, VALOR_OUTROS, VALOR_TOTAL, BASE_CALCULO, ALIQUOTA, VALOR_ICMS, ID_NATUREZA_CARGA, QTDE_VOLUMES,
    ESPECIE, PESO_FATURA, M3_LITROS, TOTAL_FATURA, OBSERVACAO, ID_TRANSPORTADORA, ID_MOTORISTA, PLACA, PLACA_CARRETA, ID_CIDADE_PLACA)
  VALUES (2, 1, 43, '1', 6352.1, TO_DATE('06/03/2024', 'DD/MM/YYYY'), 'P',
    2, 4, NULL, 100, 200,
    NULL, NULL, NULL, NULL, NULL, NULL,
    1, 501, NULL, 123, 10, 200, 0, 0, 0, 0, 250, 250, 12, 30, 1, 12,
    'Cabeças', 5400, NULL, 36000, 'Entrega na sede', NULL, NULL, 'DEF4G56', 'GHI7J89', 11);
INSERT INTO VOREX_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SERIE, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, SITUACAO,
    ID_REMETENTE, ID_DESTINATARIO, ID_CONSIGNATARIO, ID_PROPRIEDADE_REMETENTE, ID_PROPRIEDADE_DESTINATARIO,
    ENDERECO_DESTINATARIO, CIDADE_DESTINATARIO, UF_DESTINATARIO, ENDERECO_CONSIGNATARIO, CIDADE_CONSIGNATARIO, UF_CONSIGNATARIO,
    QUEMPAGA, SEQUENCIAL_NOTA_SAIDA_FRETE, SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA_TRANSPORTADA, PESO_FRETE, VALOR_SUBTOTAL, VALOR_SEC_CAT,
    VALOR_DESPESAS, VALOR_PEDAGIO, VALOR_OUTROS, VALOR_TOTAL, BASE_CALCULO, ALIQUOTA, VALOR_ICMS, ID_NATUREZA_CARGA, QTDE_VOLUMES,
    ESPECIE, PESO_FATURA, M3_LITROS, TOTAL_FATURA, OBSERVACAO, ID_TRANSPORTADORA, ID_MOTORISTA, PLACA, PLACA_CARRETA, ID_CIDADE_PLACA)
  VALUES (3, 1, 42, '1', 5352, TO_DATE('05/03/2024 10:30', 'DD/MM/YYYY HH24:MI'), 'P',
    1, 3, 6, NULL, NULL,
    NULL, NULL, NULL, 'Rua do Porto 7', 'Santos', 'SP',
    0, 500, 600, NULL, 4321.5, 2345.6, 12.3, 5, 7.25, 0.5, 1234.5, 1100.4, 12, 132.05, 1, 3,
    'Cabeças', 980.25, '12,5', 45678.9, NULL, 1, 10, 'ABC1D23', 'XYZ9K87', 11);
INSERT INTO VOREX_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SERIE, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, SITUACAO,
    ID_REMETENTE, ID_DESTINATARIO, QUEMPAGA, ID_NATUREZA_CARGA)
  VALUES (4, 2, 42, '1', 5102, TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'P', 1, 3, 0, 1);
)SQL";

// The remarks of bill 42. A script ends its lines without CR, so the text is bound.
inline const QString kRemarks42 = QStringLiteral("A\r\nB");

// A further bill 45 of company 1, cancelled ("C"), issued 05/03/2024.
inline const char* kCancelledBill45 = R"SQL(
INSERT INTO VOREX_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SERIE, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, SITUACAO,
    ID_REMETENTE, ID_DESTINATARIO, QUEMPAGA, ID_NATUREZA_CARGA)
  VALUES (5, 1, 45, '1', 5352, TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'C', 1, 3, 0, 1);
)SQL";

// What the recorders were given; owned by the fixture.
struct PrintRecord {
    std::vector<dotmatrix::PreviewRequest> previews;
    std::vector<QByteArray> sent;
    // Runs while the preview is "shown", before the call that closes the job returns.
    std::function<void()> whilePreviewShown;
};

class RecordingPresenter final : public dotmatrix::PreviewPresenter {
public:
    explicit RecordingPresenter(PrintRecord& record) : record_(record) {}
    void present(const dotmatrix::PreviewRequest& request) override {
        record_.previews.push_back(request);
        if (record_.whilePreviewShown) record_.whilePreviewShown();
    }

private:
    PrintRecord& record_;
};

class RecordingOutput final : public dotmatrix::PrinterOutput {
public:
    explicit RecordingOutput(PrintRecord& record) : record_(record) {}
    void send(const QByteArray& job, const dotmatrix::PrintDestination&) override { record_.sent.push_back(job); }

private:
    PrintRecord& record_;
};

// The Brazilian formats (decimal comma, dd/mm/yyyy) for the life of the object.
class BrazilianFormats {
public:
    BrazilianFormats() : saved_(db::FormatSettings::current()) {
        db::FormatSettings& fs = db::FormatSettings::current();
        fs.decimalSeparator = QLatin1Char(',');
        fs.dateSeparator = QLatin1Char('/');
        fs.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    }
    ~BrazilianFormats() { db::FormatSettings::current() = saved_; }
    BrazilianFormats(const BrazilianFormats&) = delete;
    BrazilianFormats& operator=(const BrazilianFormats&) = delete;

private:
    db::FormatSettings saved_;
};

// A connection registered in the default session for the life of the object.
class SessionHandle {
public:
    explicit SessionHandle(TestDatabase& db) : handle(db::Session::defaultSession().registerConnection(db.shared())) {}
    ~SessionHandle() { db::Session::defaultSession().releaseHandle(handle); }
    SessionHandle(const SessionHandle&) = delete;
    SessionHandle& operator=(const SessionHandle&) = delete;
    const db::DbHandle handle;
};

inline const QString kHostAlias = QStringLiteral("Host_Base");

class FreightFixture {
public:
    // Whether the fixture attaches "Data_Base" itself; a loaded module brings its own.
    enum class ModuleAlias { Attached, LeftToTheModule };

    explicit FreightFixture(ModuleAlias alias = ModuleAlias::Attached) : registration(db) {
        db.exec(kFreightFixture);
        db.connection().execute("UPDATE VOREX_PEC.FRETE_CTRC SET OBSERVACAO = :OBS WHERE ID_FRETE_CTRC = 3",
                                {{"OBS", db::Variant(kRemarks42), db::FieldType::String}});
        hostDatabase = std::make_unique<db::Database>();
        hostDatabase->setDatabaseName(kHostAlias);
        hostDatabase->setHandle(registration.handle);
        if (alias == ModuleAlias::Attached) {
            moduleDatabase = std::make_unique<db::Database>();
            moduleDatabase->setDatabaseName(QStringLiteral("Data_Base"));
            moduleDatabase->setHandle(registration.handle);
        }
        screen = std::make_unique<host::HostFretesScreen>(nullptr, kHostAlias, 1);
        // Every situation of the first half of 2024.
        screen->cbPendentes->setChecked(true);
        screen->cbImpressos->setChecked(true);
        screen->cbCancelados->setChecked(true);
        screen->AdrockDateTimeEdit1->setDate(QDate(2024, 1, 1));
        screen->AdrockDateTimeEdit2->setDate(QDate(2024, 6, 30));
        screen->AtualizaLista();
        screen->RDprint1->setPreviewPresenter(std::make_unique<RecordingPresenter>(record));
        screen->RDprint1->setPrinterOutput(std::make_unique<RecordingOutput>(record));
        screen->RDprint->setPreviewPresenter(std::make_unique<RecordingPresenter>(record));
        screen->RDprint->setPrinterOutput(std::make_unique<RecordingOutput>(record));
    }

    void exec(const std::string& sql) { db.exec(sql); }

    // Selects the listed bills with these numbers (the list is re-queried first).
    void select(const std::vector<double>& numbers) {
        screen->AtualizaLista();
        if (!screen->selectBills(numbers)) throw std::runtime_error("a bill to select is not listed");
    }

    // Runs a print routine as the host calls it: with the address of its variable.
    template <class Routine>
    void print(Routine routine) {
        TF_Fretes_CTRC* screenVariable = screen.get();
        routine(&screenVariable);
    }

    // Prints the one bill selected and returns its page.
    template <class Routine>
    const dotmatrix::Page& printOne(Routine routine, double number) {
        select({number});
        print(routine);
        if (job().pages.size() != 1) throw std::runtime_error("one bill gave more than one page");
        return job().pages.front();
    }

    // The bill numbers of the list, in its row order.
    std::vector<double> listedBills() const {
        std::vector<double> numbers;
        const int field = screen->Q_Fretes->fieldByName(QStringLiteral("NUMERO_CTRC")).index();
        for (int r = 0; r < screen->Q_Fretes->recordCount(); ++r)
            numbers.push_back(screen->Q_Fretes->valueAt(r, field).toDouble());
        return numbers;
    }

    const dotmatrix::PageModel& job() const {
        const auto last = screen->RDprint1->lastJob();
        if (!last) throw std::runtime_error("no job was closed");
        return *last;
    }

    BrazilianFormats formats;
    TestDatabase db;
    SessionHandle registration;
    std::unique_ptr<db::Database> hostDatabase;    // the host's alias
    std::unique_ptr<db::Database> moduleDatabase;  // "Data_Base", the module's alias
    PrintRecord record;
    std::unique_ptr<host::HostFretesScreen> screen;
};

// An expected item.
inline dotmatrix::PlacedItem item(int line, int column, const char* text, dotmatrix::Style style = {}) {
    return dotmatrix::PlacedItem{line, column, style, QString::fromUtf8(text)};
}

// The items of a page on lines first..last, in page order.
inline std::vector<dotmatrix::PlacedItem> itemsOnLines(const dotmatrix::Page& page, int first, int last) {
    std::vector<dotmatrix::PlacedItem> out;
    std::copy_if(page.items.begin(), page.items.end(), std::back_inserter(out),
                 [&](const dotmatrix::PlacedItem& i) { return i.line >= first && i.line <= last; });
    return out;
}

// Expected items in the order a page lists them: by line, then column.
inline std::vector<dotmatrix::PlacedItem> inPageOrder(std::vector<dotmatrix::PlacedItem> items) {
    std::stable_sort(items.begin(), items.end(), [](const dotmatrix::PlacedItem& a, const dotmatrix::PlacedItem& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return items;
}

}  // namespace vx::test
