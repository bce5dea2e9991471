/*
 * Drives one job at a time through a JobComposer held in an optional. Abrir creates it from the
 * page properties, and the Imp calls and Novapagina reach it through openJob, which throws when no
 * job is open. Fechar finishes the job into lastJob_, clears the composer, and then previews or
 * prints. Printing turns the job into ESC/P bytes and hands them, with a destination built from
 * the current properties, to the replaceable output.
 */
#include "platform/dotmatrix/TRDprint.h"

#include "platform/Exception.h"
#include "platform/dotmatrix/EscpWriter.h"
#include "platform/dotmatrix/PrinterChoice.h"

#include <QWidget>

namespace vx::dotmatrix {

TRDprint::TRDprint(QObject* parent)
    : QObject(parent),
      presenter_(std::make_unique<DialogPreviewPresenter>()),
      output_(std::make_unique<SystemPrinterOutput>()) {}

TRDprint::~TRDprint() = default;

PageSetup TRDprint::pageSetup() const {
    PageSetup setup;
    setup.lines = TamanhoQteLinhas;
    setup.columns = TamanhoQteColunas;
    setup.lineSpacing = TamanhoQteLPP;
    setup.defaultSize = FonteTamanhoPadrao;
    setup.defaultFlags = FonteEstiloPadrao;
    return setup;
}

void TRDprint::Abrir() {
    // The message names the component by objectName, or "TRDprint" when that is empty.
    if (composer_) {
        throw Exception(QStringLiteral("%1: já há um trabalho de impressão aberto; feche-o antes de abrir outro.")
                            .arg(objectName().isEmpty() ? QStringLiteral("TRDprint") : objectName()));
    }
    // The page properties are read only here, so changing them later affects only the next job.
    composer_.emplace(pageSetup(), TitulodoRelatorio);
}

JobComposer& TRDprint::openJob() {
    if (!composer_) {
        throw Exception(QStringLiteral("%1: não há trabalho de impressão aberto.")
                            .arg(objectName().isEmpty() ? QStringLiteral("TRDprint") : objectName()));
    }
    return *composer_;
}

void TRDprint::Imp(int line, int column, const QString& text) {
    openJob().place(line, column, text, Style());
}

void TRDprint::ImpF(int line, int column, const QString& text, const Style& style) {
    openJob().place(line, column, text, style);
}

void TRDprint::ImpD(int line, int column, const QString& text, const Style& style) {
    openJob().placeRightAligned(line, column, text, style);
}

void TRDprint::Novapagina() {
    openJob().newPage();
}

int TRDprint::currentPage() const {
    return composer_ ? composer_->currentPage() : 0;
}

void TRDprint::Fechar() {
    JobComposer& composer = openJob();
    // The job is moved out and the composer reset before any preview or printing, so a throw from
    // printing still leaves the job closed and kept.
    lastJob_ = std::make_shared<const PageModel>(std::move(composer).finish());
    composer_.reset();
    // The callbacks hold this pointer, so they keep printing this job even if lastJob_ later moves
    // on to a newer one.
    const std::shared_ptr<const PageModel> job = lastJob_;
    if (OpcoesPreview.Preview) {
        PreviewRequest request;
        request.job = job;
        request.title = TitulodoRelatorio;
        request.canPrint = OpcoesPreview.BotaoImprimir == PrintButton::Ativo;
        request.owner = ownerWindow();
        request.print = [this, job] { print(*job); };
        request.printTo = [this, job](const QString& printer) { printTo(*job, printer); };
        request.formKey = formKeyOf(*job);
        presenter_->present(request);
    } else if (!job->hasNoItems()) {
        print(*job);
    }
}

PrintDestination TRDprint::destination() const {
    PrintDestination d;
    d.useSpooler = UsaGerenciadorImpr;
    d.queue = spoolerQueue;
    d.port = PortaComunicacao;
    d.copies = NumerodeCopias;
    d.title = TitulodoRelatorio;
    return d;
}

void TRDprint::print(const PageModel& job) {
    // An empty job would only feed a blank pre-printed form.
    if (job.hasNoItems()) return;
    output_->send(escpBytes(job), destination());
}

void TRDprint::printTo(const PageModel& job, const QString& printer) {
    if (job.hasNoItems()) return;
    // The picked printer replaces where the job goes; copies and title come from the current
    // properties.
    output_->send(escpBytes(job), destinationFor(destination(), printer));
}

void TRDprint::setPreviewPresenter(std::unique_ptr<PreviewPresenter> presenter) {
    // A null is refused, so presenter_ and output_ are never null after construction.
    if (!presenter) throw Exception(QStringLiteral("TRDprint: visualização nula."));
    presenter_ = std::move(presenter);
}

void TRDprint::setPrinterOutput(std::unique_ptr<PrinterOutput> output) {
    if (!output) throw Exception(QStringLiteral("TRDprint: saída de impressão nula."));
    output_ = std::move(output);
}

QWidget* TRDprint::ownerWindow() const {
    // Uses the first widget among the ancestors and returns its top-level window, or null when no
    // ancestor is a widget.
    for (QObject* o = parent(); o; o = o->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(o)) return widget->window();
    }
    return nullptr;
}

}  // namespace vx::dotmatrix
