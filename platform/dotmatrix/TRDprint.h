#pragma once
// The dot-matrix print component: a form as a grid of character cells, filled
// item by item and printed on an Epson-compatible printer in ESC/P.
//
// Use:
//   RDprint1->TamanhoQteLinhas = 36;   // properties govern the job opened next
//   RDprint1->Abrir();                 // open the job: page 1, empty
//   RDprint1->Imp(3, 120, "000042");   // text from line 3, column 120, default style
//   RDprint1->ImpF(8, 83, "05", P10);  // the same with a style of its own
//   RDprint1->ImpD(20, 94, "1234,50"); // text ending just before column 94
//   RDprint1->Novapagina();            // what follows goes to the next form
//   RDprint1->Fechar();                // close: preview (modal) or straight to the printer
//
// Items whose line lies outside 1..999 or whose column lies outside
// 1..TamanhoQteColunas are dropped silently, as are empty texts; an item is
// printed whole up to the form's last column and cut there. Each page is
// composed by line and column whatever the order of the calls. One job may be
// open at a time on a component.
//
// The closed job stays available (lastJob) until the next one is closed, so a
// failure to print loses nothing: it can be printed again or saved.

#include "platform/dotmatrix/PageModel.h"
#include "platform/dotmatrix/PreviewPresenter.h"
#include "platform/dotmatrix/PrinterOutput.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vx::dotmatrix {

class TRDprint : public QObject {
    Q_OBJECT
public:
    struct TOpcoesPreview {
        bool Preview = true;                           // closing the job shows the preview
        PrintButton BotaoImprimir = PrintButton::Ativo;  // the preview offers printing
    };

    explicit TRDprint(QObject* parent = nullptr);
    ~TRDprint() override;
    TRDprint(const TRDprint&) = delete;
    TRDprint& operator=(const TRDprint&) = delete;

    // Properties, under the names the application gives them. The page
    // properties are read when a job opens; the printing ones when it prints.
    PrinterKind Impressora = PrinterKind::Epson;
    QString PortaComunicacao = QStringLiteral("LPT1");
    bool UsaGerenciadorImpr = true;  // through the system spooler, else to the port
    TOpcoesPreview OpcoesPreview;
    QString TitulodoRelatorio;
    int NumerodeCopias = 1;
    FontFlags FonteEstiloPadrao;
    LinesPerInch TamanhoQteLPP = LinesPerInch::Seis;
    FontSize FonteTamanhoPadrao = FontSize::S10cpp;
    int TamanhoQteLinhas = 66;
    int TamanhoQteColunas = 80;
    // The spooler's destination (lp -d); empty: the system's default printer.
    QString spoolerQueue;

    // Opens a new, empty job at page 1. Throws vx::Exception when a job is
    // already open on this component or the page properties are invalid.
    void Abrir();
    // Prints text from the cell (line, column), in the default style.
    void Imp(int line, int column, const QString& text);
    // Prints text from the cell (line, column), in the given style.
    void ImpF(int line, int column, const QString& text, const Style& style);
    // Prints text so that it ends just before column (the right-alignment rule
    // of RightAlignment.h); the column given must lie in 1..TamanhoQteColunas.
    void ImpD(int line, int column, const QString& text, const Style& style = Style());
    // The items that follow go to the next page.
    void Novapagina();
    // Closes the job. With OpcoesPreview.Preview on, shows the preview and
    // returns when it is closed; otherwise sends the job to the printer (a job
    // without items is not sent). Printing failures throw vx::Exception; the
    // job is closed all the same and kept in lastJob.
    void Fechar();

    bool isOpen() const { return composer_.has_value(); }
    // Page of the open job the next items go to, from 1.
    int currentPage() const;

    // The last closed job; null before the first.
    std::shared_ptr<const PageModel> lastJob() const { return lastJob_; }
    // Sends a closed job to the printer with the current printing properties;
    // a job without items is not sent.
    void print(const PageModel& job);
    // The same to a printer picked by the user (see PrinterChoice.h).
    void printTo(const PageModel& job, const QString& printer);
    PrintDestination destination() const;

    // The seams: the preview shown and where printed bytes go.
    void setPreviewPresenter(std::unique_ptr<PreviewPresenter> presenter);
    void setPrinterOutput(std::unique_ptr<PrinterOutput> output);

private:
    JobComposer& openJob();
    PageSetup pageSetup() const;
    QWidget* ownerWindow() const;

    std::optional<JobComposer> composer_;
    std::shared_ptr<const PageModel> lastJob_;
    std::unique_ptr<PreviewPresenter> presenter_;
    std::unique_ptr<PrinterOutput> output_;
};

}  // namespace vx::dotmatrix
