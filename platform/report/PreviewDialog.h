#pragma once
// The modal report preview: opens maximised with the page fitted in the
// window, pages through the report, zooms (whole page, page width, 100 %),
// prints through Qt's print dialog and saves as PDF. The first page shows as
// soon as it is laid out; the rest is laid out while the window is open.
//
// Children by objectName: B_SalvarPdf, B_Imprimir, B_Primeira, B_Anterior,
// L_Pagina, B_Proxima, B_Ultima, B_AjustarPagina, B_AjustarLargura, B_Zoom100,
// B_Fechar, L_Status, W_Pagina.

#include "platform/report/Layout.h"
#include "platform/report/Output.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;

namespace vx::report {

class PreviewDialog : public QDialog {
public:
    enum class Zoom { WholePage, PageWidth, Actual };
    // Asks for the PDF file to write; an empty name cancels.
    using FileChooser = std::function<QString(QWidget* parent, const QString& suggestedName)>;

    PreviewDialog(std::unique_ptr<LayoutEngine> engine, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    const Layout& layout() const { return engine_->layout(); }
    bool layoutComplete() const { return engine_->layout().complete; }
    // Lays out the remaining pages now.
    void completeLayout();

    int currentPage() const { return current_; }  // from 0
    void showPage(int index);
    Zoom zoomMode() const { return zoom_; }
    double zoomFactor() const;
    void setZoom(Zoom zoom);

    void savePdf();
    void print();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutMore();
    void render();
    void updateControls();
    void report(const QString& text, bool failure);

    std::unique_ptr<LayoutEngine> engine_;
    FileChooser chooseFile_;
    QTimer more_;
    int current_ = 0;
    Zoom zoom_ = Zoom::WholePage;
    PageRenderer renderer_;

    QPushButton* first_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* last_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QLabel* status_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* sheet_ = nullptr;
};

// The PDF file dialog in Portuguese, PDF offered first.
QString askPdfFileName(QWidget* parent, const QString& suggestedName);

// What a save dialog asks for: its object and window names, the suggested
// file name (in the home folder), the file type's filter and its suffix.
struct SaveFileRequest {
    QString objectName;
    QString title;
    QString suggestedName;
    QString filter;
    QString suffix;
};
// The chosen path, or empty when the user cancelled; the dialog speaks the
// session's language whatever the desktop.
QString askSaveFileName(QWidget* parent, const SaveFileRequest& request);

}  // namespace vx::report
