/*
 * Inserts the outgoing invoices that freight bills point to, and splits a freight invoice into
 * receivables by collection kind, each linked back to the invoice. addInvoice returns the invoice
 * key. addTitles must be called after it with that key and the payer.
 */
#include "dbserver/DemoReceivables.h"

#include "dbserver/DemoCalendar.h"
#include "dbserver/DemoTables.h"
#include "dbserver/DemoText.h"
#include "platform/db/Variant.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace vx::dbserver::demo {

using vx::db::Variant;

long long addInvoice(DemoContext& ctx, int company, const std::string& series, long long number, long long entity,
                     DateTime issued, double total)
{
    // Returns the new key so callers can link bills and receivables to this invoice; the total is
    // stored rounded to cents.
    const long long id = ctx.nextKey("VOREX_MAT.SQ_NOTA_SAIDA");
    ctx.exec("INSERT INTO VOREX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NUMERO_NOTA, SERIE, CODIGO_EMPRESA, ID_ENTIDADE, "
             "DATA_EMISSAO, VALOR_TOTAL) VALUES (:ID, :NUMERO, :SERIE, :EMPRESA, :ENTIDADE, :DATA, :VALOR)",
             {{"ID", id}, {"NUMERO", number}, {"SERIE", series}, {"EMPRESA", company}, {"ENTIDADE", entity},
              {"DATA", issued}, {"VALOR", round2(total)}});
    return id;
}

namespace {

// One receivable, linked to its invoice; most of those already due are paid.
void addTitle(DemoContext& ctx, int company, long long invoice, long long invoiceNumber, long long payer, int installment,
              int kind, double value, DateTime issued, int dueInDays)
{
    // The same shared generator as the callers, so payment draws continue their sequence.
    Random& rnd = ctx.rnd();
    const long long id = ctx.nextKey("VOREX_FIN.SQ_TITULO_RECEBER");
    const DateTime due = plusDays(dateOnly(issued), dueInDays);
    // A receivable is paid only when it is due before the reference day, and then in 80% of cases;
    // paid ones get a date from 2 days early to 3 days late and the full value.
    const bool paid = due.days < referenceDay().days && rnd.chance(80);
    ctx.exec("INSERT INTO VOREX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, ID_ENTIDADE, "
             "NUMERO_DOCUMENTO, PARCELA, ID_ESPECIE_COBRANCA, VALOR, DATA_EMISSAO, DATA_VENCIMENTO, DATA_PAGAMENTO, "
             "VALOR_PAGO) VALUES (:ID, :EMPRESA, :ENTIDADE, :DOCUMENTO, :PARCELA, :ESPECIE, :VALOR, :EMISSAO, "
             ":VENCIMENTO, :PAGAMENTO, :PAGO)",
             {{"ID", id},
              {"EMPRESA", company},
              {"ENTIDADE", payer},
              {"DOCUMENTO", std::to_string(invoiceNumber) + "/" + std::to_string(installment)},
              {"PARCELA", installment},
              {"ESPECIE", kind},
              {"VALOR", value},
              {"EMISSAO", dateOnly(issued)},
              {"VENCIMENTO", due},
              {"PAGAMENTO", paid ? Variant(plusDays(due, rnd.between(-2, 3))) : Variant()},
              {"PAGO", paid ? Variant(value) : Variant()}});
    // Each receivable gets a link row to its invoice.
    ctx.exec("INSERT INTO VOREX_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) "
             "VALUES (:TITULO, :NOTA)",
             {{"TITULO", id}, {"NOTA", invoice}});
}

}  // namespace

void addTitles(DemoContext& ctx, Payment payment, int company, long long invoice, long long number, long long payer,
               double total, DateTime issued)
{
    // Each part pairs a collection kind with the days from the issue day to its due date.
    Random& rnd = ctx.rnd();
    struct Part {
        int kind;
        int days;
    };
    std::vector<Part> parts;
    switch (payment) {
    case Payment::Cash: parts = {{kKindCash, 0}}; break;
    case Payment::Collection:
        parts = {{kKindCollection, 30}, {kKindCollection, 60}};
        // Collection has two instalments, and four times in ten a third one due at 90 days.
        if (rnd.chance(40))
            parts.push_back({kKindCollection, 90});
        break;
    case Payment::Wallet: parts = {{kKindWallet, 28}}; break;
    case Payment::Cheque: parts = {{kKindCheque, 30}, {kKindCheque, 60}}; break;
    case Payment::CreditCard: parts = {{kKindCredit, 30}}; break;
    case Payment::DebitCard: parts = {{kKindDebit, 1}}; break;
    case Payment::Mixed: parts = {{kKindCash, 0}, {kKindCollection, 30}, {kKindCollection, 60}}; break;
    case Payment::NoTitles:
    case Payment::NoInvoice: return;
    }
    // The split is done in whole cents: every part gets the floored share and the last part takes
    // the rest. For example, 100.00 in three parts gives 10000 cents and a share of 3333, so the
    // values are 33.33, 33.33 and 33.34.
    const double cents = std::round(total * 100.0);
    const double share = std::floor(cents / static_cast<double>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const double value = (i + 1 == parts.size() ? cents - share * static_cast<double>(parts.size() - 1) : share) / 100.0;
        addTitle(ctx, company, invoice, number, payer, static_cast<int>(i) + 1, parts[i].kind, value, issued,
                 parts[i].days);
    }
}

}  // namespace vx::dbserver::demo
