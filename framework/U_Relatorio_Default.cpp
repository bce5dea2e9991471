#include "framework/U_Relatorio_Default.h"

#include "data/SharedRoutines.h"
#include "framework/ListingPreview.h"

namespace vx::framework {

using vx::report::BandKind;
using vx::report::ElementKind;

void loadLogoOnce(vx::report::Element& image) {
    if (!image.enabled || image.tag != 0) return;
    image.tag = 1;
    try {
        if (auto logo = vx::data::GetLogotipoEmpresa()) image.image = *logo;
    } catch (...) {
        // The report prints without a logo.
    }
}

namespace {
// The elements both frames share; `footerCaption` and the heights differ.
struct Frame {
    vx::report::Band* header;
    vx::report::Band* footer;
};

vx::report::Element& footerText(vx::report::Band& footer, ElementKind kind, const QString& name, double left,
                                const QString& caption) {
    vx::report::Element& e = footer.add(kind, name, {left, 12, 60, 16});
    e.caption = caption;
    e.font.pointSize = 8;
    return e;
}
}  // namespace

TF_Relatorio_Default::TF_Relatorio_Default() {
    QuickRep1.name = QStringLiteral("F_Relatorio_Default");
    QuickRep1.printIfEmpty = false;
    const double width = QuickRep1.page.printableWidthPx();
    QRBand2 = &QuickRep1.addBand(BandKind::PageHeader, QStringLiteral("QRBand2"), 56);
    QRImage1 = &QRBand2->add(ElementKind::Image, QStringLiteral("QRImage1"), {0, 4, 146, 47});
    QRLabel1 = &QRBand2->add(ElementKind::Label, QStringLiteral("QRLabel1"), {160, 16, width - 160, 24});
    QRLabel1->caption = QStringLiteral("Título do Relatório");
    QRLabel1->font.pointSize = 14;
    QRLabel1->alignToBand = true;
    QRLabel1->alignment = Qt::AlignRight;
    QRShape1 = &QRBand2->add(ElementKind::Line, QStringLiteral("QRShape1"), {0, 50, width, 6});
    QRBand4 = &QuickRep1.addBand(BandKind::PageFooter, QStringLiteral("QRBand4"), 34);
    QRShape2 = &QRBand4->add(ElementKind::Line, QStringLiteral("QRShape2"), {0, 0, width, 6});
    QRLabel4 = &QRBand4->add(ElementKind::Label, QStringLiteral("QRLabel4"), {0, 10, 260, 18});
    QRLabel4->caption = QStringLiteral("VOREX - Sistemas Corporativos");
    QRLabel4->font.pointSize = 10;
    QRLabel5 = &footerText(*QRBand4, ElementKind::Label, QStringLiteral("QRLabel5"), 435, QStringLiteral("Emissão:"));
    QRSysData1 = &footerText(*QRBand4, ElementKind::SysData, QStringLiteral("QRSysData1"), 496, QString());
    QRSysData1->sysData = vx::report::SysDataKind::DateTime;
    QRLabel6 = &footerText(*QRBand4, ElementKind::Label, QStringLiteral("QRLabel6"), 624, QStringLiteral("Página:"));
    QRSysData2 = &footerText(*QRBand4, ElementKind::SysData, QStringLiteral("QRSysData2"), 676, QString());
    QRSysData2->sysData = vx::report::SysDataKind::PageNumber;
    QRSysData2->alignment = Qt::AlignRight;
    QuickRep1.beforePrint = [this](vx::report::Report&, bool&) { F_Relatorio_DefaultBeforePrint(); };
}

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint() { loadLogoOnce(*QRImage1); }

void TF_Relatorio_Default::Preview(QWidget* parent) { previewListing(QuickRep1, parent); }

TF_Relatorio_Default5::TF_Relatorio_Default5() {
    QuickRep1.name = QStringLiteral("F_Relatorio_Default5");
    QuickRep1.title = QStringLiteral("Visualização");
    QuickRep1.printIfEmpty = true;
    const double width = QuickRep1.page.printableWidthPx();
    QRBand2 = &QuickRep1.addBand(BandKind::PageHeader, QStringLiteral("QRBand2"), 56);
    QRImage1 = &QRBand2->add(ElementKind::Image, QStringLiteral("QRImage1"), {0, 4, 145, 47});
    QRLabel1 = &QRBand2->add(ElementKind::Label, QStringLiteral("QRLabel1"), {160, 16, width - 160, 24});
    QRLabel1->caption = QStringLiteral("Título do Relatório");
    QRLabel1->font.pointSize = 14;
    QRLabel1->alignToBand = true;
    QRLabel1->alignment = Qt::AlignRight;
    QRShape2 = &QRBand2->add(ElementKind::Line, QStringLiteral("QRShape2"), {0, 50, width, 6});
    QRBand4 = &QuickRep1.addBand(BandKind::PageFooter, QStringLiteral("QRBand4"), 33);
    ShapeRodape = &QRBand4->add(ElementKind::Line, QStringLiteral("ShapeRodape"), {0, 0, width, 6});
    QRLabel4 = &QRBand4->add(ElementKind::Label, QStringLiteral("QRLabel4"), {0, 10, 260, 18});
    QRLabel4->caption = QStringLiteral(" VOREX - Sistemas Corporativos");
    QRLabel4->font.pointSize = 10;
    QRLabel5 = &footerText(*QRBand4, ElementKind::Label, QStringLiteral("QRLabel5"), 435, QStringLiteral("Emissão:"));
    QRSysData1 = &footerText(*QRBand4, ElementKind::SysData, QStringLiteral("QRSysData1"), 496, QString());
    QRSysData1->sysData = vx::report::SysDataKind::DateTime;
    QRLabel6 = &footerText(*QRBand4, ElementKind::Label, QStringLiteral("QRLabel6"), 624, QStringLiteral("Página:"));
    QRSysData2 = &footerText(*QRBand4, ElementKind::SysData, QStringLiteral("QRSysData2"), 672, QString());
    QRSysData2->sysData = vx::report::SysDataKind::PageNumber;
    QRSysData2->alignment = Qt::AlignRight;
    QuickRep1.beforePrint = [this](vx::report::Report&, bool&) { QuickRepBeforePrint(); };
    QRBand2->beforePrint = [this](vx::report::Band&, bool&) { QRBand2BeforePrint(); };
}

void TF_Relatorio_Default5::QuickRepBeforePrint() { loadLogoOnce(*QRImage1); }
void TF_Relatorio_Default5::QRBand2BeforePrint() { loadLogoOnce(*QRImage1); }

void TF_Relatorio_Default5::Preview(QWidget* parent) { previewListing(QuickRep1, parent); }

}  // namespace vx::framework
