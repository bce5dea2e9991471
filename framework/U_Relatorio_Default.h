#pragma once
// The page frames of the listings: company logo, title, issue date and page
// number on A4 with 10 mm margins. The first layout prints nothing for an
// empty dataset; the second prints an empty report.

#include "platform/report/Report.h"

#include <QWidget>

namespace vx::framework {

class TF_Relatorio_Default {
public:
    TF_Relatorio_Default();
    virtual ~TF_Relatorio_Default() = default;
    TF_Relatorio_Default(const TF_Relatorio_Default&) = delete;
    TF_Relatorio_Default& operator=(const TF_Relatorio_Default&) = delete;

    vx::report::Report QuickRep1;
    vx::report::Band* QRBand2;       // page header
    vx::report::Element* QRImage1;
    vx::report::Element* QRLabel1;   // title
    vx::report::Element* QRShape1;
    vx::report::Band* QRBand4;       // page footer
    vx::report::Element* QRLabel4;
    vx::report::Element* QRLabel5;
    vx::report::Element* QRSysData1;
    vx::report::Element* QRLabel6;
    vx::report::Element* QRSysData2;
    vx::report::Element* QRShape2;

    void F_Relatorio_DefaultBeforePrint();
    // The modal preview (print, PDF and CSV are offered there).
    void Preview(QWidget* parent = nullptr);
};

class TF_Relatorio_Default5 {
public:
    TF_Relatorio_Default5();
    virtual ~TF_Relatorio_Default5() = default;
    TF_Relatorio_Default5(const TF_Relatorio_Default5&) = delete;
    TF_Relatorio_Default5& operator=(const TF_Relatorio_Default5&) = delete;

    vx::report::Report QuickRep1;
    vx::report::Band* QRBand2;
    vx::report::Element* QRImage1;
    vx::report::Element* QRLabel1;
    vx::report::Element* QRShape2;      // header line
    vx::report::Band* QRBand4;
    vx::report::Element* ShapeRodape;   // footer line, above the texts
    vx::report::Element* QRLabel4;
    vx::report::Element* QRLabel5;
    vx::report::Element* QRSysData1;
    vx::report::Element* QRLabel6;
    vx::report::Element* QRSysData2;

    void QuickRepBeforePrint();
    void QRBand2BeforePrint();
    void Preview(QWidget* parent = nullptr);
};

// Puts the company's logo into `image` once per report (its tag remembers);
// any failure leaves the report without a logo.
void loadLogoOnce(vx::report::Element& image);

}  // namespace vx::framework
