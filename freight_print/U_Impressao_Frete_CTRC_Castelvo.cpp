/*
 * Prints one freight bill on the Castelvo form. printBill reads the current bill's fields through
 * BillFields and places each item by line and column on the print component that
 * printSelectedBills has opened. Sender and recipient come from the shared address-block rules.
 * The payment mark's column depends on the collection kind of the bill's freight invoice, looked
 * up in the financial schema once per bill. The entry point creates the layout and hands it to the
 * shared print loop.
 */
#include "freight_print/U_Impressao_Frete_CTRC_Castelvo.h"

#include "data/SharedRoutines.h"
#include "freight_print/PrintFormats.h"

namespace vx::freight {

QString CastelvoLayout::paymentKind(double freightInvoice) {
    // Collects the distinct collection kinds of the receivables linked to the invoice through the
    // relationship table. When there are several kinds, only the first row's TIPO is used.
    auto q = vx::data::newQuery({QStringLiteral("SELECT DISTINCT TMP.tipo"), QStringLiteral(" FROM ( "),
                                 QStringLiteral("SELECT EC.TIPO "),
                                 QStringLiteral("   FROM VOREX_FIN.RELACIONAMENTO_TITULO_RECEBER RC,"),
                                 QStringLiteral("   VOREX_FIN.ESPECIE_COBRANCA EC,     "),
                                 QStringLiteral("VOREX_FIN.TITULO_RECEBER TR    "),
                                 QStringLiteral("  WHERE TR.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA "),
                                 QStringLiteral("    AND TR.SEQUENCIAL_TITULO_RECEBER = RC.SEQUENCIAL_TITULO_RECEBER  "),
                                 QStringLiteral("    AND RC.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_FRETE  ) TMP")});
    q->paramByName(QStringLiteral("SEQUENCIAL_NOTA_FRETE")).setAsFloat(freightInvoice);
    q->open();
    // An invoice with no receivable counts as "AV".
    if (q->isEmpty()) return QStringLiteral("AV");
    return q->fieldByName(QStringLiteral("TIPO")).asString();
}

int CastelvoLayout::paymentMarkColumn(const QString& kind, long long quemPaga) {
    // "AV" with quemPaga 0 gives column 24, and with any other value 30. Any other kind gives 50
    // or 57 under the same rule. Example: a non-"AV" kind with quemPaga 1 puts the X at 57.
    if (kind == QLatin1String("AV")) return quemPaga == 0 ? 24 : 30;
    return quemPaga == 0 ? 50 : 57;
}

void CastelvoLayout::printBill(TF_Fretes_CTRC& screen) {
    vx::dotmatrix::TRDprint& rd = *screen.RDprint1;
    const BillFields bill(screen);
    // One query per bill, run before anything of the bill is printed; if it fails, the failure
    // reaches printSelectedBills with the page partly composed.
    const QString kind = paymentKind(bill.number("SEQUENCIAL_NOTA_SAIDA_FRETE"));
    auto money = [&](const char* field) { return formatFloat(QStringLiteral("0.00"), bill.number(field)); };

    // The first argument is the line and the second the column; the bill number is zero-padded to
    // six digits, so 1234 prints "001234".
    rd.Imp(3, 120, formatFloat(QStringLiteral("000000"), bill.number("NUMERO_CTRC")));
    rd.Imp(2, 120, bill.text("CODIGO_NATUREZA_OPERACAO"));
    rd.Imp(4, 120, bill.text("DATA_EMISSAO"));

    rd.Imp(8, 12, bill.text("NOME_REMETENTE"));
    const AddressBlock sender = senderBlock(screen);
    rd.Imp(9, 12, sender.street);
    rd.Imp(10, 12, sender.city);
    rd.Imp(10, 60, sender.state);
    rd.Imp(11, 41, sender.document);
    rd.Imp(11, 12, sender.registration);

    rd.Imp(8, 81, bill.text("NOME_DESTINATARIO"));
    const AddressBlock recipient = recipientBlock(screen);
    rd.Imp(9, 81, recipient.street);
    rd.Imp(10, 81, recipient.city);
    rd.Imp(10, 130, recipient.state);
    rd.Imp(11, 110, recipient.document);
    // A rural recipient's registration starts one column further left, at 80 instead of 81.
    rd.Imp(11, recipient.rural ? 80 : 81, recipient.registration);

    rd.Imp(13, 12, bill.text("NOME_CONSIGNATARIO"));
    rd.Imp(14, 12, bill.text("ENDERECO_CONSIGNATARIO"));
    rd.Imp(15, 12, bill.text("CIDADE_CONSIGNATARIO"));
    rd.Imp(15, 60, bill.text("UF_CONSIGNATARIO"));

    rd.Imp(17, paymentMarkColumn(kind, bill.whole("QUEMPAGA")), QStringLiteral("X"));

    rd.ImpD(20, 11, formatFloat(QStringLiteral("0.00"), bill.number("PESO_FRETE")));
    rd.ImpD(20, 29, money("VALOR_SUBTOTAL"));
    rd.ImpD(20, 43, QStringLiteral("0,00"));
    rd.ImpD(20, 56, QStringLiteral("0,00"));
    rd.ImpD(20, 66, money("VALOR_DESPESAS"));
    rd.ImpD(20, 76, money("VALOR_OUTROS"));
    rd.ImpD(20, 94, money("VALOR_TOTAL"));
    rd.ImpD(20, 110, money("BASE_CALCULO"));
    rd.ImpD(20, 119, formatFloat(QStringLiteral("0.0"), bill.number("ALIQUOTA")));
    rd.ImpD(20, 132, money("VALOR_ICMS"));

    rd.Imp(23, 3, bill.text("DESCRICAO_NATUREZA"));
    rd.Imp(23, 25, formatFloat(QStringLiteral("0"), bill.number("QTDE_VOLUMES")));
    rd.Imp(23, 37, bill.text("ESPECIE"));
    rd.ImpD(23, 63, formatFloat(QStringLiteral("0.00"), bill.number("PESO_FATURA")));
    rd.ImpD(23, 84, money("TOTAL_FATURA"));

    rd.Imp(25, 3, formatFloat(QStringLiteral("000000"), bill.number("NOTA_SAIDA_TRANSPORTADA")));
    // The observation is flattened so that its line breaks do not move the print head onto other
    // lines of the form.
    rd.Imp(28, 6, flattenLineBreaks(bill.text("OBSERVACAO")));
}

// The layout lives on the stack for the whole print loop; failures pass out unchanged after the
// loop's clean-up.
void Impressao_Frete_CTRC_Castelvo(TF_Fretes_CTRC** screenVariable) {
    CastelvoLayout layout;
    printSelectedBills(screenVariable, layout);
}

}  // namespace vx::freight
