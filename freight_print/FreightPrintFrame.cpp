#include "freight_print/FreightPrintFrame.h"

#include "platform/Exception.h"
#include "platform/db/Variant.h"

#include <QtGlobal>

#include <exception>

namespace vx::freight {

using vx::dotmatrix::FontSize;
using vx::dotmatrix::LinesPerInch;

QString BillFields::text(const char* field) const { return screen_.Q_Fretes->fieldByName(QLatin1String(field)).asString(); }
double BillFields::number(const char* field) const { return screen_.Q_Fretes->fieldByName(QLatin1String(field)).asFloat(); }
long long BillFields::whole(const char* field) const {
    return screen_.Q_Fretes->fieldByName(QLatin1String(field)).asInteger();
}
bool BillFields::isNull(const char* field) const { return screen_.Q_Fretes->fieldByName(QLatin1String(field)).isNull(); }

namespace {

// The text of a failure, for the log.
QString describeFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const vx::Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

}  // namespace

void printSelectedBills(TF_Fretes_CTRC** screenVariable, BillLayout& layout) {
    TF_Fretes_CTRC& screen = **screenVariable;
    vx::dotmatrix::TRDprint& rd = *screen.RDprint1;
    std::exception_ptr failure;
    try {
        rd.TamanhoQteLPP = LinesPerInch::Seis;
        rd.FonteTamanhoPadrao = FontSize::S17cpp;
        rd.TamanhoQteLinhas = layout.formLength();
        rd.TamanhoQteColunas = 140;
        rd.Abrir();
        // The selection is read once: its count and the bookmark of each row.
        const std::vector<vx::db::Bookmark> marks = screen.DBGrid1->selectedBookmarks();
        const int selected = static_cast<int>(marks.size());
        bool firstBill = true;
        for (int i = 0; i < selected; ++i) {
            screen.Q_Fretes->gotoBookmark(marks.at(static_cast<std::size_t>(i)));
            if (firstBill) firstBill = false;
            else rd.Novapagina();
            layout.printBill(screen);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The clean-up runs however the loop ended: the job closes with what was
    // composed (the preview, or the printer), then the list is refreshed, each
    // step even when the one before failed. The first failure passes on
    // unchanged; a later one is logged, so that neither is lost.
    const auto step = [&failure](const char* what, const auto& action) {
        try {
            action();
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
                return;
            }
            qWarning("vorex: %s also failed after an earlier failure: %s", what,
                     qPrintable(describeFailure(std::current_exception())));
        }
    };
    step("closing the print job", [&rd] {
        if (rd.isOpen()) rd.Fechar();
    });
    step("refreshing the freight-bill list", [&screen] { screen.AtualizaLista(); });
    if (failure) std::rethrow_exception(failure);
}

namespace {

bool rural(const BillFields& bill, const char* flag) { return bill.number(flag) == 1; }

// Closes, re-parameterises and opens the screen's property query; its fields
// are then read from its first row.
vx::db::Query& lookUpProperty(TF_Fretes_CTRC& s, double property) {
    vx::db::Query& q = *s.Q_PropriedadeRural;
    q.close();
    q.paramByName(QStringLiteral("PROPRIEDADE")).setAsFloat(property);
    q.open();
    return q;
}

// The property's description, city, state, document and registration in a party's block.
void fillFromProperty(AddressBlock& b, vx::db::Query& p) {
    auto text = [&p](const char* field) { return p.fieldByName(QLatin1String(field)).asString(); };
    b.street = text("PROPRIEDADE");
    b.city = text("CIDADE");
    b.state = text("UF");
    b.document = text("CPF");
    b.registration = text("INSCRICAO");
}

}  // namespace

AddressBlock senderBlock(TF_Fretes_CTRC& s) {
    const BillFields bill(s);
    AddressBlock b;
    b.rural = rural(bill, "PROPRIEDADE_RURAL_REMETENTE");
    if (!b.rural) {
        b.street = bill.text("END_REMETENTE");
        b.city = bill.text("CID_REMETENTE");
        b.state = bill.text("UF_REMETENTE");
        b.document = bill.text("CPF_CNPJ_REMETENTE");
        b.registration = bill.text("RG_INSC_REMETENTE");
        return b;
    }
    fillFromProperty(b, lookUpProperty(s, bill.number("ID_PROPRIEDADE_REMETENTE")));
    return b;
}

AddressBlock recipientBlock(TF_Fretes_CTRC& s) {
    const BillFields bill(s);
    AddressBlock b;
    b.rural = rural(bill, "PROPRIEDADE_RURAL_DESTINATARIO");
    if (b.rural) {
        fillFromProperty(b, lookUpProperty(s, bill.number("ID_PROPRIEDADE_DESTINATARIO")));
    } else {
        b.street = bill.text("END_DESTIN");
        b.city = bill.text("CID_DESTIN");
        b.state = bill.text("UF_DESTIN");
        b.document = bill.text("CPF_CNPJ_DESTINATARIO");
        b.registration = bill.text("RG_INSC_DESTINATARIO");
    }
    // Only a null typed value is missing: an empty text typed on the bill stays.
    if (!bill.isNull("ENDERECO_DESTINATARIO")) b.street = bill.text("ENDERECO_DESTINATARIO");
    if (!bill.isNull("CIDADE_DESTINATARIO")) b.city = bill.text("CIDADE_DESTINATARIO");
    if (!bill.isNull("UF_DESTINATARIO")) b.state = bill.text("UF_DESTINATARIO");
    return b;
}

}  // namespace vx::freight
