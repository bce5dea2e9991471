/*
 * Shows a report page by page in a modal dialog while the LayoutEngine it owns keeps laying out
 * the rest. A zero-interval timer calls layoutMore, which lays out up to kPagesPerTurn pages per
 * turn of the event loop until the layout is complete. render paints the current page into an
 * image at the zoom factor and shows it in a label inside a scroll area. updateControls keeps the
 * page label, navigation buttons and status line in step. Actions that need every page (the last
 * page, a jump past the laid-out pages, saving a PDF, printing) stop the timer and finish the
 * layout first.
 */
#include "platform/report/PreviewDialog.h"

#include "platform/Exception.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/QtTranslations.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vx::report {

namespace {

// Pages laid out per turn of the event loop while the preview is open.
constexpr int kPagesPerTurn = 8;

// The button joins the bar's layout while the dialog is its parent; no auto-default and no focus
// keep Enter and the arrow keys off the tool bar.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, QHBoxLayout* bar) {
    auto* b = new QPushButton(caption, parent);  // Qt parent ownership
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
}

// "  Vendas: Maio " becomes "Vendas_ Maio.pdf"; a blank title gives "relatorio.pdf".
QString suggestedName(const QString& title) {
    QString name = title.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    return (name.isEmpty() ? QStringLiteral("relatorio") : name) + QStringLiteral(".pdf");
}

}  // namespace

// Starts in the home folder with the suggested name and returns an empty string on cancel or when
// nothing was selected.
QString askSaveFileName(QWidget* parent, const SaveFileRequest& request) {
    vx::ui::installQtTranslations();
    QFileDialog dialog(parent, request.title, QDir::home().filePath(request.suggestedName));
    dialog.setObjectName(request.objectName);
    // Qt's own dialog on every desktop: its labels, columns and places come
    // from Qt's translations for the session's language, where a desktop's
    // native dialog would speak the system's.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({request.filter, QStringLiteral("Todos os arquivos (*)")});
    dialog.setDefaultSuffix(request.suffix);
    // Wide enough for every column title of the file list in each language.
    dialog.resize(std::max(dialog.sizeHint().width(), 820), std::max(dialog.sizeHint().height(), 460));
    // Each column of the file list is widened to at least its size hint, never narrowed.
    if (auto* list = dialog.findChild<QTreeView*>()) {
        QHeaderView* header = list->header();
        for (int i = 0; i < header->count(); ++i)
            header->resizeSection(i, std::max(header->sectionSize(i), header->sectionSizeHint(i)));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

QString askPdfFileName(QWidget* parent, const QString& suggested) {
    return askSaveFileName(parent, {QStringLiteral("PdfFileDialog"), QStringLiteral("Salvar relatório como PDF"), suggested,
                                    QStringLiteral("Arquivo PDF (*.pdf)"), QStringLiteral("pdf")});
}

// chooseFile_ starts as askPdfFileName; savePdf does nothing when it is empty or returns an empty
// path.
PreviewDialog::PreviewDialog(std::unique_ptr<LayoutEngine> engine, QWidget* parent)
    : QDialog(parent), engine_(std::move(engine)), chooseFile_(askPdfFileName) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(engine_->layout().title.isEmpty() ? QStringLiteral("Visualização") : engine_->layout().title);
    setWindowState(windowState() | Qt::WindowMaximized);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 700);

    // The tool bar: groups of buttons that take a second row rather than cut a
    // caption when the window is narrow.
    auto* toolBar = new QWidget(this);  // Qt parent ownership
    toolBar->setObjectName(QStringLiteral("W_Botoes"));
    auto* flow = new vx::ui::FlowLayout(toolBar, 12);  // Qt parent ownership
    flow->setContentsMargins(0, 0, 0, 0);
    // Each group is one unit of the FlowLayout, so a whole group moves to the next row rather than
    // single buttons.
    auto group = [toolBar, flow] {
        auto* g = new QWidget(toolBar);  // Qt parent ownership
        auto* row = new QHBoxLayout(g);  // Qt parent ownership
        row->setContentsMargins(0, 0, 0, 0);
        flow->addWidget(g);
        return row;
    };
    QHBoxLayout* bar = group();
    auto* save = button(this, "B_SalvarPdf", QStringLiteral("Salvar &PDF"), bar);
    auto* printButton = button(this, "B_Imprimir", QStringLiteral("&Imprimir"), bar);
    bar = group();
    first_ = button(this, "B_Primeira", QStringLiteral("|<"), bar);
    previous_ = button(this, "B_Anterior", QStringLiteral("<"), bar);
    pageLabel_ = new QLabel(this);  // Qt parent ownership
    pageLabel_->setObjectName(QStringLiteral("L_Pagina"));
    bar->addWidget(pageLabel_);
    next_ = button(this, "B_Proxima", QStringLiteral(">"), bar);
    last_ = button(this, "B_Ultima", QStringLiteral(">|"), bar);
    bar = group();
    auto* whole = button(this, "B_AjustarPagina", QStringLiteral("Página inteira"), bar);
    auto* width = button(this, "B_AjustarLargura", QStringLiteral("Largura da página"), bar);
    auto* actual = button(this, "B_Zoom100", QStringLiteral("100 %"), bar);
    bar = group();
    auto* close = button(this, "B_Fechar", QStringLiteral("&Fechar"), bar);

    scroll_ = new QScrollArea(this);  // Qt parent ownership
    scroll_->setObjectName(QStringLiteral("W_Pagina"));
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    // The label is given its size in render, so the scroll area scrolls over the whole sheet.
    sheet_ = new QLabel;  // owned by the scroll area
    sheet_->setObjectName(QStringLiteral("L_Folha"));
    scroll_->setWidget(sheet_);
    status_ = new QLabel(this);  // Qt parent ownership
    status_->setObjectName(QStringLiteral("L_Status"));

    auto* column = new QVBoxLayout(this);  // Qt parent ownership
    column->addWidget(toolBar);
    column->addWidget(scroll_, 1);
    column->addWidget(status_);

    connect(save, &QPushButton::clicked, this, [this] { savePdf(); });
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    connect(first_, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(previous_, &QPushButton::clicked, this, [this] { showPage(current_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(current_ + 1); });
    // The last page is only known once the whole report is laid out.
    connect(last_, &QPushButton::clicked, this, [this] {
        completeLayout();
        showPage(layout().pageCount() - 1);
    });
    connect(whole, &QPushButton::clicked, this, [this] { setZoom(Zoom::WholePage); });
    connect(width, &QPushButton::clicked, this, [this] { setZoom(Zoom::PageWidth); });
    connect(actual, &QPushButton::clicked, this, [this] { setZoom(Zoom::Actual); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    first_->setShortcut(QKeySequence(Qt::Key_Home));
    last_->setShortcut(QKeySequence(Qt::Key_End));
    previous_->setShortcut(QKeySequence(Qt::Key_PageUp));
    next_->setShortcut(QKeySequence(Qt::Key_PageDown));

    // The rest of the pages is laid out between events; the first is shown now.
    if (engine_->layout().pageCount() == 0) engine_->layoutNextPage();
    // A zero interval fires on every turn of the event loop, so input is handled between batches
    // of pages.
    more_.setInterval(0);
    connect(&more_, &QTimer::timeout, this, [this] { layoutMore(); });
    // The timer starts only while pages remain; a one-page report never starts it.
    if (!engine_->layout().complete) more_.start();
    render();
    updateControls();
}

PreviewDialog::~PreviewDialog() = default;

// An error from the engine stops the timer and leaves its message as a failure in the status line;
// a vx::Exception gives its own message, any other exception its what() text.
void PreviewDialog::layoutMore() {
    try {
        for (int i = 0; i < kPagesPerTurn && engine_->layoutNextPage(); ++i) {}
    } catch (const std::exception& e) {
        more_.stop();
        const auto* ex = dynamic_cast<const Exception*>(&e);
        report(ex ? ex->message() : QString::fromLocal8Bit(e.what()), true);
        return;
    }
    // Rendered again because finish has just replaced the current page's "?" totals.
    if (engine_->layout().complete) {
        more_.stop();
        render();  // the page totals are known now
    }
    updateControls();
}

// Synchronous: the event loop waits until every page is laid out, and errors from the engine reach
// the caller.
void PreviewDialog::completeLayout() {
    more_.stop();
    engine_->layoutAll();
    updateControls();
}

double PreviewDialog::zoomFactor() const {
    const QSizeF paper = layout().paperPx;
    // Sixteen pixels of the viewport are left free in each direction. Example: a viewport of 816
    // by 516 and a sheet of 800 by 1000 give 800 by 500, so the whole page is at 0.5 and the page
    // width at 1.0; neither fitted zoom goes below 0.1.
    const QSize view = scroll_->viewport()->size() - QSize(16, 16);
    switch (zoom_) {
    case Zoom::WholePage: return std::max(0.1, std::min(view.width() / paper.width(), view.height() / paper.height()));
    case Zoom::PageWidth: return std::max(0.1, view.width() / paper.width());
    case Zoom::Actual: return 1.0;
    }
    return 1.0;
}

void PreviewDialog::setZoom(Zoom zoom) {
    zoom_ = zoom;
    render();
}

void PreviewDialog::showPage(int index) {
    // Asking for a page past the laid-out ones finishes the layout first, then the index is
    // clamped to the pages that exist, so Next on the last laid-out page still works.
    if (index >= layout().pageCount() && !layout().complete) completeLayout();
    current_ = std::clamp(index, 0, std::max(0, layout().pageCount() - 1));
    render();
    updateControls();
}

// The painter is scaled by the zoom, so the renderer keeps working in design pixels on an image
// the sheet's size times the zoom.
void PreviewDialog::render() {
    if (layout().pageCount() == 0) return;
    const double z = zoomFactor();
    const QSizeF paper = layout().paperPx * z;
    QImage image(paper.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(z, z);
    renderer_.paint(painter, layout(), current_);
    painter.end();
    sheet_->setPixmap(QPixmap::fromImage(image));
    sheet_->resize(image.size());
}

void PreviewDialog::updateControls() {
    const int count = layout().pageCount();
    // "3+" tells the user more pages may follow.
    const QString total = layout().complete ? QString::number(count) : QString::number(count) + QStringLiteral("+");
    pageLabel_->setText(QStringLiteral("Página %1 de %2").arg(current_ + 1).arg(total));
    first_->setEnabled(current_ > 0);
    previous_->setEnabled(current_ > 0);
    // Next and Last stay enabled while pages remain to be laid out, since showPage lays them out
    // on demand.
    next_->setEnabled(current_ + 1 < count || !layout().complete);
    last_->setEnabled(current_ + 1 < count || !layout().complete);
    // A failure message stays after the layout completes; a success message is cleared at the next
    // update.
    if (!layout().complete) status_->setText(QStringLiteral("Gerando páginas..."));
    else if (status_->property("failure").toBool() == false) status_->clear();
}

// The failure flag is what updateControls reads to decide whether the text may be cleared.
void PreviewDialog::report(const QString& text, bool failure) {
    status_->setProperty("failure", failure);
    status_->setText(text);
}

void PreviewDialog::savePdf() {
    const QString path = chooseFile_ ? chooseFile_(this, suggestedName(layout().title)) : QString();
    if (path.isEmpty()) return;
    try {
        // Every page is laid out before writing, so the PDF has all pages and their totals.
        completeLayout();
        writePdf(layout(), path);
        report(QStringLiteral("Relatório salvo em %1").arg(path), false);
    } catch (const Exception& e) {
        report(e.message(), true);  // the preview stays open: nothing is lost
    }
}

// Only a vx::Exception is caught here; a cancelled print dialog leaves the status line unchanged.
void PreviewDialog::print() {
    try {
        completeLayout();
        if (printWithDialog(layout(), this)) report(QStringLiteral("Relatório enviado para a impressora."), false);
    } catch (const Exception& e) {
        report(e.message(), true);
    }
}

// The fitted zooms depend on the viewport size, so they are rendered again; at 100 % the image
// does not change.
void PreviewDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (zoom_ != Zoom::Actual) render();
}

}  // namespace vx::report
