/*
 * Builds the modal preview: a bar of navigation, zoom, print, save and close buttons above a
 * scroll area that holds a PageView, with a status label at the bottom. showPage is the one path
 * that clamps the page index, gives the view its page and zoom, and refreshes the navigation
 * buttons; the buttons and setZoom all go through it. Printing and saving ask through replaceable
 * chooser functions, which by default open the printer dialog and the file dialog. Their failures
 * are written to the status label and the dialog stays open. The free functions turn a file dialog
 * choice into a path and a format.
 */
#include "platform/dotmatrix/PreviewDialog.h"

#include "platform/Exception.h"
#include "platform/dotmatrix/EscpWriter.h"
#include "platform/dotmatrix/PageRenderer.h"
#include "platform/dotmatrix/PdfExport.h"
#include "platform/dotmatrix/PrinterChoice.h"
#include "platform/ui/QtTranslations.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace vx::dotmatrix {

namespace {

// setZoom clamps any factor to the first and last step; the dialog starts at 1.0.
constexpr std::array kZoomSteps = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};
constexpr int kSheetMargin = 12;  // grey border around the sheet, in pixels

// A cancelled dialog, or one with no selected file, returns an empty SaveChoice, and saveJob
// treats that as a cancel.
SaveChoice defaultChooser(QWidget* parent, const QString& suggestedName) {
    const std::unique_ptr<QFileDialog> dialog = makeSaveDialog(parent, suggestedName);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return SaveChoice(dialog->selectedFiles().constFirst(), dialog->selectedNameFilter());
}

std::optional<QString> defaultPrinterChooser(QWidget* parent, const std::optional<QString>& remembered) {
    PrinterChoiceDialog dialog(systemPrinterQueues(), remembered, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.printer();
}

// The extension a filter names ("*.pdf" gives ".pdf"); empty for "*".
QString filterExtension(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*(\\.[A-Za-z0-9]+)"));
    const auto match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

QString safeFileName(const QString& title) {
    QString name = title.trimmed();
    // Characters that file systems reject become '_': "Nota 1/2" gives "Nota 1_2.prn", and a blank
    // title gives "impressao.prn".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    return (name.isEmpty() ? QStringLiteral("impressao") : name) + QStringLiteral(".prn");
}

}  // namespace

QStringList saveFilters() {
    return {QStringLiteral("Arquivo da impressora (*.prn)"), QStringLiteral("PDF (*.pdf)"),
            QStringLiteral("Todos os arquivos (*)")};
}

SaveTarget saveTargetFor(const SaveChoice& choice) {
    // The printer's bytes and the chosen path, unless the filter or the name says otherwise below.
    SaveTarget target{choice.path, SaveFormat::Printer};
    const QString extension = filterExtension(choice.filter);
    // The PDF and printer filters decide the format and add their extension when the name lacks
    // it: "nota" with the PDF filter becomes "nota.pdf", and "nota.PDF" is kept, because the check
    // ignores case.
    if (extension == QLatin1String(".pdf") || extension == QLatin1String(".prn")) {
        target.format = extension == QLatin1String(".pdf") ? SaveFormat::Pdf : SaveFormat::Printer;
        if (!target.path.endsWith(extension, Qt::CaseInsensitive)) target.path += extension;
    } else if (target.path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        target.format = SaveFormat::Pdf;
    }
    return target;
}

std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* parent, const QString& suggestedName) {
    // Translations are installed before the dialog is built, so its texts come out translated.
    vx::ui::installQtTranslations();
    auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("Salvar trabalho de impressão"));
    dialog->setObjectName(QStringLiteral("SaveDialog"));
    // Qt's own dialog, so that its texts come from Qt's translations on every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(saveFilters());
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when there is no documents folder, or when it is not a
    // directory.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    dialog->setDirectory(folder);
    dialog->selectFile(suggestedName);
    return dialog;
}

// The sheet of one page at the dialog's zoom.
class PageView : public QWidget {
public:
    PageView(const PageSetup& setup, QWidget* parent) : QWidget(parent), renderer_(setup) {
        setObjectName(QStringLiteral("W_Pagina"));
        setAutoFillBackground(false);
    }

    // Keeps only a pointer to the page; the page lives in the job, which the dialog's request
    // holds for as long as the dialog exists.
    void display(const Page* page, double zoom) {
        page_ = page;
        zoom_ = zoom;
        const QSizeF sheet = renderer_.sheetInches(*page_);
        const double dpi = unitsPerInch();
        // Sheet inches times the device units per inch, rounded up, plus a margin on each side.
        // For example, an 8-inch by 11-inch sheet at 96 dpi and 100% gives 792 by 1080 pixels.
        setFixedSize(static_cast<int>(std::ceil(sheet.width() * dpi)) + 2 * kSheetMargin,
                     static_cast<int>(std::ceil(sheet.height() * dpi)) + 2 * kSheetMargin);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The grey fill makes the margin; the sheet is then drawn over it, offset by the margin.
        painter.fillRect(rect(), QColor(128, 128, 128));
        // Until display is first called, the view shows only grey.
        if (!page_) return;
        painter.translate(kSheetMargin, kSheetMargin);
        renderer_.render(painter, *page_, unitsPerInch());
    }

private:
    // The screen's logical dpi scaled by the zoom, so that 100% shows an inch as the screen's
    // logical inch.
    double unitsPerInch() const { return logicalDpiX() * zoom_; }

    PageRenderer renderer_;
    const Page* page_ = nullptr;
    double zoom_ = 1.0;
};

PreviewDialog::PreviewDialog(const PreviewRequest& request, QWidget* parent)
    : QDialog(parent), request_(request), chooseFile_(defaultChooser), choosePrinter_(defaultPrinterChooser) {
    // Every later method dereferences the job, so a request without one is refused here.
    if (!request_.job) throw Exception(QStringLiteral("Visualização sem trabalho de impressão."));
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(request_.title.isEmpty() ? QStringLiteral("Visualização da impressão") : request_.title);
    setModal(true);
    buildUi();
    // Runs after buildUi because showPage uses the view and the navigation buttons.
    showPage(0);
}

PreviewDialog::~PreviewDialog() = default;

void PreviewDialog::buildUi() {
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    // autoDefault is off on each bar button, so that Enter does not press one of them.
    auto button = [this, bar](const char* name, const QString& text, const QKeySequence& key) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        if (!key.isEmpty()) b->setShortcut(key);
        bar->addWidget(b);
        return b;
    };
    first_ = button("B_Primeira", QStringLiteral("|<"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    previous_ = button("B_Anterior", QStringLiteral("<"), QKeySequence(Qt::Key_PageUp));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("L_Pagina"));
    bar->addWidget(pageLabel_);
    next_ = button("B_Proxima", QStringLiteral(">"), QKeySequence(Qt::Key_PageDown));
    last_ = button("B_Ultima", QStringLiteral(">|"), QKeySequence(Qt::CTRL | Qt::Key_End));
    first_->setToolTip(QStringLiteral("Primeira página"));
    previous_->setToolTip(QStringLiteral("Página anterior"));
    next_->setToolTip(QStringLiteral("Próxima página"));
    last_->setToolTip(QStringLiteral("Última página"));

    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("CB_Zoom"));
    for (const double step : kZoomSteps)
        zoomBox_->addItem(QStringLiteral("%1%").arg(static_cast<int>(step * 100)), step);
    // Selects the 1.0 step (100%). The combo's signal is connected only later, so this selection
    // does not call setZoom during building.
    zoomBox_->setCurrentIndex(static_cast<int>(std::find(kZoomSteps.begin(), kZoomSteps.end(), 1.0) - kZoomSteps.begin()));
    bar->addWidget(zoomBox_);
    bar->addStretch();

    // Print is offered only when the request allows it and provides a way to print; it is disabled
    // when the job has no items.
    const bool printable = request_.canPrint && (request_.print || request_.printTo);
    print_ = button("B_Imprimir", QStringLiteral("&Imprimir"), QKeySequence());
    print_->setVisible(printable);
    print_->setEnabled(printable && !isEmptyJob());
    save_ = button("B_Salvar", QStringLiteral("&Salvar em arquivo..."), QKeySequence());
    save_->setEnabled(!isEmptyJob());
    // Escape closes the dialog by accepting it.
    auto* close = button("B_Fechar", QStringLiteral("&Fechar"), QKeySequence(Qt::Key_Escape));

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView(request_.job->setup, scroll_);
    scroll_->setWidget(view_);
    layout->addWidget(scroll_, 1);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("L_Status"));
    status_->setWordWrap(true);
    status_->setVisible(false);
    layout->addWidget(status_);
    // An empty job says so at once, and both its print and save buttons are disabled above.
    if (isEmptyJob()) showStatus(QStringLiteral("Não há nada a imprimir."), false);

    connect(first_, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(previous_, &QPushButton::clicked, this, [this] { showPage(current_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(current_ + 1); });
    connect(last_, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    // The zoom factor comes from the item's data, not from its "%" text.
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { setZoom(zoomBox_->itemData(index).toDouble()); });
    connect(print_, &QPushButton::clicked, this, [this] { printJob(); });
    connect(save_, &QPushButton::clicked, this, [this] { saveJob(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    resize(1000, 700);
}

void PreviewDialog::setFileChooser(FileChooser chooser) {
    chooseFile_ = std::move(chooser);
}

void PreviewDialog::setPrinterChooser(PrinterChooser chooser) {
    choosePrinter_ = std::move(chooser);
}

bool PreviewDialog::isEmptyJob() const {
    return request_.job->hasNoItems();
}

int PreviewDialog::pageCount() const {
    return static_cast<int>(request_.job->pages.size());
}

void PreviewDialog::showPage(int index) {
    // An index past either end stays at that end, so "next" on the last page stays on the last
    // page.
    current_ = std::clamp(index, 0, pageCount() - 1);
    view_->display(&request_.job->pages[static_cast<std::size_t>(current_)], zoom_);
    updatePageControls();
}

void PreviewDialog::setZoom(double factor) {
    // The combo is moved only when the factor is exactly one of the steps. Moving it emits the
    // signal, which calls setZoom again with the same factor; the index then already matches, so
    // the calls stop there.
    zoom_ = std::clamp(factor, kZoomSteps.front(), kZoomSteps.back());
    const int index = zoomBox_->findData(zoom_);
    if (index >= 0 && index != zoomBox_->currentIndex()) zoomBox_->setCurrentIndex(index);
    // Shows the current page again, so that the view resizes to the new zoom.
    showPage(current_);
}

void PreviewDialog::updatePageControls() {
    pageLabel_->setText(QStringLiteral("Página %1 de %2").arg(current_ + 1).arg(pageCount()));
    first_->setEnabled(current_ > 0);
    previous_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < pageCount());
    last_->setEnabled(current_ + 1 < pageCount());
}

void PreviewDialog::showStatus(const QString& text, bool failure) {
    status_->setText(text);
    // The failure flag is also kept as a property, so it can be read without parsing the colour.
    status_->setProperty("failure", failure);
    status_->setStyleSheet(failure ? QStringLiteral("color: #b00020;") : QString());
    status_->setVisible(true);
}

void PreviewDialog::printJob() {
    // Called directly, this does nothing unless the button is enabled: that is, unless printing is
    // offered and the job has items.
    if (!print_->isEnabled()) return;
    try {
        // printTo takes precedence over print. The printer remembered for the form is suggested, a
        // cancel returns without any message, and the printer is remembered only when printTo
        // returns without throwing.
        if (request_.printTo) {
            const std::optional<QString> printer = choosePrinter_(this, rememberedPrinter(request_.formKey));
            if (!printer) return;
            request_.printTo(*printer);
            rememberPrinter(request_.formKey, *printer);
            showStatus(QStringLiteral("Trabalho enviado para %1.").arg(describePrinter(*printer)), false);
            return;
        }
        request_.print();
        showStatus(QStringLiteral("Trabalho enviado para a impressora."), false);
    } catch (const Exception& e) {
        // A failure is shown in the status label, and the dialog stays open so the job can still
        // be saved.
        showStatus(e.message(), true);
    } catch (const std::exception& e) {
        showStatus(QString::fromLocal8Bit(e.what()), true);
    }
}

void PreviewDialog::saveJob() {
    if (isEmptyJob()) return;
    // The dialog suggests a file name made from the job's title.
    const SaveChoice choice = chooseFile_(this, safeFileName(request_.title));
    if (choice.path.isEmpty()) return;
    const SaveTarget target = saveTargetFor(choice);
    const QString& path = target.path;
    try {
        if (target.format == SaveFormat::Pdf) {
            writePdf(*request_.job, path);
        } else {
            QFile file(path);
            const QByteArray bytes = escpBytes(*request_.job);
            // Fails when the file cannot be opened, when fewer bytes than the job's are written,
            // or when the flush fails.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
                throw Exception(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(path, file.errorString()));
        }
        showStatus(QStringLiteral("Trabalho salvo em \"%1\".").arg(path), false);
    } catch (const Exception& e) {
        showStatus(e.message(), true);
    }
}

}  // namespace vx::dotmatrix
