/*
 * Prints one freight bill on the Dunmora form, mostly at 10 characters per inch with condensed 17
 * cpi items. printBill reads the current bill through BillFields and places sender and recipient
 * from the shared address-block rules. It splits the issue date into day, month and year boxes and
 * fills the carrier, driver and vehicle block. The entry point creates the layout and runs it
 * through the shared print loop.
 */
#include "freight_print/U_Impressao_Frete_CTRC_Dunmora.h"

#include "freight_print/PrintFormats.h"

namespace vx::freight {

using vx::dotmatrix::P10;
using vx::dotmatrix::P17;

void DunmoraLayout::printBill(TF_Fretes_CTRC& screen) {
    vx::dotmatrix::TRDprint& rd = *screen.RDprint1;
    const BillFields bill(screen);
    auto money = [&](const char* field) { return formatFloat(QStringLiteral("0.00"), bill.number(field)); };
    // The date text is split by position: characters 0–1, 3–4 and 6–9, so "dd/mm/yyyy" fills the
    // three boxes. A shorter text leaves the later boxes empty.
    const QString issued = bill.text("DATA_EMISSAO");

    rd.ImpF(6, 86, bill.text("CODIGO_NATUREZA_OPERACAO"), P10);
    rd.ImpF(8, 83, issued.mid(0, 2), P10);
    rd.ImpF(8, 90, issued.mid(3, 2), P10);
    rd.ImpF(8, 97, issued.mid(6, 4), P10);

    rd.ImpF(10, 11, bill.text("NOME_REMETENTE"), P10);
    const AddressBlock sender = senderBlock(screen);
    rd.ImpF(12, 11, sender.street, P10);
    rd.ImpF(13, 11, sender.city, P10);
    rd.ImpF(13, 76, sender.state, P10);
    rd.ImpF(14, 11, sender.document, P10);
    rd.ImpF(15, 11, sender.registration, P10);

    rd.ImpF(17, 11, bill.text("NOME_DESTINATARIO"), P10);
    const AddressBlock recipient = recipientBlock(screen);
    rd.ImpF(19, 11, recipient.street, P10);
    rd.ImpF(20, 11, recipient.city, P10);
    rd.ImpF(20, 76, recipient.state, P10);
    rd.ImpF(21, 11, recipient.document, P10);
    rd.ImpF(22, 11, recipient.registration, P10);

    // quemPaga 0 puts the mark at column 12; any other value puts it at column 24.
    rd.ImpF(24, bill.whole("QUEMPAGA") == 0 ? 12 : 24, QStringLiteral("X"), P10);
    // The destination city beside the mark is the typed one or the entity's, rural or not.
    rd.ImpF(24, 63, bill.isNull("CIDADE_DESTINATARIO") ? bill.text("CID_DESTIN") : bill.text("CIDADE_DESTINATARIO"), P10);

    rd.ImpF(28, 1, bill.text("DESCRICAO_NATUREZA"), P17);
    rd.ImpF(28, 29, formatFloat(QStringLiteral("0"), bill.number("QTDE_VOLUMES")), P10);
    rd.ImpF(28, 42, bill.text("ESPECIE"), P10);
    rd.ImpD(28, 71, formatFloat(QStringLiteral("0.00"), bill.number("PESO_FATURA")), P10);
    // The volume in cubic metres or litres is printed as its stored text, not through formatFloat.
    rd.ImpD(28, 83, bill.text("M3_LITROS"), P10);
    rd.ImpF(28, 86, formatFloat(QStringLiteral("000000"), bill.number("NOTA_SAIDA_TRANSPORTADA")), P10);
    rd.ImpD(28, 130, money("TOTAL_FATURA"), P10);

    rd.ImpD(32, 16, formatFloat(QStringLiteral("0.00"), bill.number("PESO_FRETE")), P17);
    rd.ImpD(32, 35, money("VALOR_SUBTOTAL"), P10);
    rd.ImpD(32, 47, money("VALOR_SEC_CAT"), P17);
    rd.ImpD(32, 58, money("VALOR_DESPESAS"), P17);
    rd.ImpD(32, 67, money("VALOR_PEDAGIO"), P17);
    rd.ImpD(32, 76, money("VALOR_OUTROS"), P17);
    rd.ImpD(32, 94, money("VALOR_TOTAL"), P10);
    rd.ImpD(32, 110, money("BASE_CALCULO"), P10);
    rd.ImpD(32, 119, formatFloat(QStringLiteral("0.0"), bill.number("ALIQUOTA")), P10);
    rd.ImpD(32, 130, money("VALOR_ICMS"), P10);

    rd.ImpF(36, 10, bill.text("RAZAO_SOCIAL_TRANSPORTADORA"), P10);
    rd.ImpF(36, 78, bill.text("NOME_MOTORISTA"), P10);
    rd.ImpF(37, 10, bill.text("ENDERECO_TRANSPORTADORA"), P10);
    rd.ImpF(37, 78, bill.text("CNH_MOTORISTA"), P10);
    rd.ImpF(37, 105, bill.text("RG_MOTORISTA"), P10);
    rd.ImpF(38, 10, bill.text("CIDADE_TRANSPORTADORA"), P10);
    rd.ImpF(38, 78, bill.text("PLACA"), P10);
    rd.ImpF(38, 112, bill.text("PLACA_CARRETA"), P10);
    rd.ImpF(39, 10, bill.text("CGC_TRANSPORTADORA"), P10);
    rd.ImpF(39, 47, bill.text("TELEFONE_TRANSPORTADORA"), P10);
    rd.ImpF(39, 78, bill.text("CIDADE_PLACA"), P10);
    rd.ImpF(40, 78, bill.text("FONE_MOTORISTA"), P10);
    rd.ImpF(40, 105, bill.text("CPF_MOTORISTA"), P10);
    rd.ImpF(34, 82, flattenLineBreaks(bill.text("OBSERVACAO")), P17);
}

void Impressao_Frete_CTRC_Dunmora(TF_Fretes_CTRC** screenVariable) {
    DunmoraLayout layout;
    printSelectedBills(screenVariable, layout);
}

}  // namespace vx::freight
