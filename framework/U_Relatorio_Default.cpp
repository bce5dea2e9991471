/*
 * Builds the two listing page frames. One shared routine lays out a page header (logo image,
 * right-aligned title, rule) and a page footer (rule, company label, issue label and date, page
 * label and number) on a report, taking only the values that differ from a small design record.
 * Each constructor stores the created elements in its named members and hooks before-print
 * handlers that load the company logo into the image at most once. Preview hands the finished
 * report to the shared listing preview.
 */
#include "framework/U_Relatorio_Default.h"

#include "data/SharedRoutines.h"
#include "framework/ListingPreview.h"

namespace vx::framework {

using vx::report::BandKind;
using vx::report::ElementKind;

// The tag marks the image as handled: it is set to 1 before the fetch, so a fetch that throws or
// returns nothing is not tried again while the tag stays 1. A disabled image is never filled.
void loadLogoOnce(vx::report::Element& image) {
    if (!image.enabled || image.tag != 0) return;
    image.tag = 1;
    try {
        // An empty result leaves the image as it was; only a returned logo is copied in.
        if (auto logo = vx::data::GetLogotipoEmpresa()) image.image = *logo;
    } catch (...) {
        // The report prints without a logo.
    }
}

namespace {

// What differs between the two page frames.
struct FrameDesign {
    QString name;
    QString title;
    // False makes the report print nothing for an empty dataset; true prints the frame anyway.
    bool printIfEmpty;
    double logoWidth;
    QString headerLine;
    double footerHeight;
    QString footerLine;
    QString company;
    // Left edge of the page-number box; the text still ends at the band's right edge because it is
    // aligned to the band.
    double pageNumberLeft;
};

// Pointers to the bands and elements that buildFrame added to the report, handed back so each
// constructor can store them in its own members.
struct FrameParts {
    vx::report::Band* header;
    vx::report::Element* image;
    vx::report::Element* title;
    vx::report::Element* headerLine;
    vx::report::Band* footer;
    vx::report::Element* footerLine;
    vx::report::Element* company;
    vx::report::Element* label5;
    vx::report::Element* sysData1;
    vx::report::Element* label6;
    vx::report::Element* sysData2;
};

// Every footer text shares top 12, size 60×16 and 8 points; only kind, name, left edge and caption
// vary. Example: "Emissão:" at 435, the date at 496, "Página:" at 624, the page number at the
// design's left edge.
vx::report::Element& footerText(vx::report::Band& footer, ElementKind kind, const QString& name, double left,
                                const QString& caption) {
    vx::report::Element& e = footer.add(kind, name, {left, 12, 60, 16});
    e.caption = caption;
    e.font.pointSize = 8;
    return e;
}

// The title box and both rules take their width from the page's printable width, so they span
// margin to margin in either orientation. For a printable width of 700, the title box runs from
// 160 to 700, i.e. 540 wide, clear of a logo at most 146 wide.
FrameParts buildFrame(vx::report::Report& r, const FrameDesign& d) {
    r.name = d.name;
    r.title = d.title;
    r.printIfEmpty = d.printIfEmpty;
    const double width = r.page.printableWidthPx();
    // Value-initialised, so every pointer starts null until the steps below fill it.
    FrameParts p{};
    p.header = &r.addBand(BandKind::PageHeader, QStringLiteral("QRBand2"), 56);
    p.image = &p.header->add(ElementKind::Image, QStringLiteral("QRImage1"), {0, 4, d.logoWidth, 47});
    p.title = &p.header->add(ElementKind::Label, QStringLiteral("QRLabel1"), {160, 16, width - 160, 24});
    p.title->caption = QStringLiteral("Título do Relatório");
    p.title->font.pointSize = 14;
    p.title->alignToBand = true;
    p.title->alignment = Qt::AlignRight;
    p.headerLine = &p.header->add(ElementKind::Line, d.headerLine, {0, 50, width, 6});
    p.footer = &r.addBand(BandKind::PageFooter, QStringLiteral("QRBand4"), d.footerHeight);
    p.footerLine = &p.footer->add(ElementKind::Line, d.footerLine, {0, 0, width, 6});
    p.company = &p.footer->add(ElementKind::Label, QStringLiteral("QRLabel4"), {0, 10, 260, 18});
    p.company->caption = d.company;
    p.company->font.pointSize = 10;
    p.label5 = &footerText(*p.footer, ElementKind::Label, QStringLiteral("QRLabel5"), 435, QStringLiteral("Emissão:"));
    p.sysData1 = &footerText(*p.footer, ElementKind::SysData, QStringLiteral("QRSysData1"), 496, QString());
    p.sysData1->sysData = vx::report::SysDataKind::DateTime;
    p.label6 = &footerText(*p.footer, ElementKind::Label, QStringLiteral("QRLabel6"), 624, QStringLiteral("Página:"));
    p.sysData2 = &footerText(*p.footer, ElementKind::SysData, QStringLiteral("QRSysData2"), d.pageNumberLeft, QString());
    p.sysData2->sysData = vx::report::SysDataKind::PageNumber;
    // Right-aligned to the band, not within its own box: the number ends at
    // the right margin, in portrait and in landscape alike.
    p.sysData2->alignment = Qt::AlignRight;
    p.sysData2->alignToBand = true;
    return p;
}

}  // namespace

// This frame has no title, prints nothing for an empty dataset, uses a 146-wide logo and a 34-high
// footer, and puts the page number box at 676.
TF_Relatorio_Default::TF_Relatorio_Default() {
    const FrameParts p = buildFrame(QuickRep1, {QStringLiteral("F_Relatorio_Default"), QString(), false, 146,
                                                QStringLiteral("QRShape1"), 34, QStringLiteral("QRShape2"),
                                                QStringLiteral("VOREX - Sistemas Corporativos"), 676});
    QRBand2 = p.header;
    QRImage1 = p.image;
    QRLabel1 = p.title;
    QRShape1 = p.headerLine;
    QRBand4 = p.footer;
    QRShape2 = p.footerLine;
    QRLabel4 = p.company;
    QRLabel5 = p.label5;
    QRSysData1 = p.sysData1;
    QRLabel6 = p.label6;
    QRSysData2 = p.sysData2;
    // The copy constructor is deleted, which also suppresses the implicit move, so the captured
    // this always refers to this same object.
    QuickRep1.beforePrint = [this](vx::report::Report&, bool&) { F_Relatorio_DefaultBeforePrint(); };
}

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint() { loadLogoOnce(*QRImage1); }

void TF_Relatorio_Default::Preview(QWidget* parent) { previewListing(QuickRep1, parent); }

// This frame's values are the title "Visualização", printing even when empty, a 145-wide logo,
// rules named QRShape2 and ShapeRodape, a 33-high footer, a company text with a leading blank, and
// the page number at 672.
TF_Relatorio_Default5::TF_Relatorio_Default5() {
    const FrameParts p = buildFrame(QuickRep1, {QStringLiteral("F_Relatorio_Default5"), QStringLiteral("Visualização"),
                                                true, 145, QStringLiteral("QRShape2"), 33, QStringLiteral("ShapeRodape"),
                                                QStringLiteral(" VOREX - Sistemas Corporativos"), 672});
    QRBand2 = p.header;
    QRImage1 = p.image;
    QRLabel1 = p.title;
    QRShape2 = p.headerLine;
    QRBand4 = p.footer;
    ShapeRodape = p.footerLine;
    QRLabel4 = p.company;
    QRLabel5 = p.label5;
    QRSysData1 = p.sysData1;
    QRLabel6 = p.label6;
    QRSysData2 = p.sysData2;
    QuickRep1.beforePrint = [this](vx::report::Report&, bool&) { QuickRepBeforePrint(); };
    // The header band also loads the logo; because loadLogoOnce checks the tag, whichever hook
    // runs second does nothing.
    QRBand2->beforePrint = [this](vx::report::Band&, bool&) { QRBand2BeforePrint(); };
}

void TF_Relatorio_Default5::QuickRepBeforePrint() { loadLogoOnce(*QRImage1); }
void TF_Relatorio_Default5::QRBand2BeforePrint() { loadLogoOnce(*QRImage1); }

void TF_Relatorio_Default5::Preview(QWidget* parent) { previewListing(QuickRep1, parent); }

}  // namespace vx::framework
