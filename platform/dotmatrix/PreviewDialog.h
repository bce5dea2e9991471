#pragma once
// The modal print preview: the pages of a closed job drawn as the printer
// prints them, with page navigation, zoom, printing (when offered) to a
// printer the user picks, and saving the job to a file (the printer's bytes,
// or a PDF, as the file dialog's filter says). A failure to print is shown in
// the dialog, which stays open so that the job can still be saved: nothing is
// lost. A job without items says so and offers neither printing nor saving.
//
// Children by objectName: B_Primeira, B_Anterior, B_Proxima, B_Ultima,
// L_Pagina, CB_Zoom, W_Pagina, B_Imprimir, B_Salvar, B_Fechar, L_Status.

#include "platform/dotmatrix/PreviewPresenter.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QScrollArea;

namespace vx::dotmatrix {

class PageView;

// What a saved job becomes.
enum class SaveFormat { Printer, Pdf };

// A file the user chose to save to; the format follows the dialog's filter
// when it names one, otherwise the name's extension.
struct SaveChoice {
    SaveChoice() = default;
    SaveChoice(QString chosenPath, QString chosenFilter = {})  // implicit: a bare path
        : path(std::move(chosenPath)), filter(std::move(chosenFilter)) {}
    QString path;    // empty: cancelled
    QString filter;  // the name filter that was selected
};

struct SaveTarget {
    QString path;
    SaveFormat format = SaveFormat::Printer;
};

// The file and format a choice stands for: the PDF filter writes a PDF and the
// printer filter the printer's bytes, the name taking the filter's extension
// when it lacks it; any other filter goes by the name (".pdf" is a PDF).
SaveTarget saveTargetFor(const SaveChoice& choice);

// The file filters the preview offers, the printer's first.
QStringList saveFilters();

// The save dialog as the user meets it: in the user's language, opened in
// the documents folder with the suggested name.
std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* parent, const QString& suggestedName);

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    // Asks for the file to save to; an empty path cancels.
    using FileChooser = std::function<SaveChoice(QWidget* parent, const QString& suggestedName)>;
    // Asks for the printer (remembered: the last one picked for the form);
    // nothing cancels.
    using PrinterChooser =
        std::function<std::optional<QString>(QWidget* parent, const std::optional<QString>& remembered)>;

    explicit PreviewDialog(const PreviewRequest& request, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    void setFileChooser(FileChooser chooser);
    void setPrinterChooser(PrinterChooser chooser);
    // Whether the job holds nothing to print.
    bool isEmptyJob() const;

    int pageCount() const;
    int currentPage() const { return current_; }  // from 0
    void showPage(int index);
    double zoom() const { return zoom_; }
    void setZoom(double factor);

    // What the buttons do.
    void printJob();
    void saveJob();

private:
    void buildUi();
    void updatePageControls();
    void showStatus(const QString& text, bool failure);

    PreviewRequest request_;
    FileChooser chooseFile_;
    PrinterChooser choosePrinter_;
    int current_ = 0;
    double zoom_ = 1.0;

    QPushButton* first_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* last_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    PageView* view_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace vx::dotmatrix
