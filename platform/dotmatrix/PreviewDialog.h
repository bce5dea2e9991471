#pragma once
// The modal print preview: the pages of a closed job drawn as the printer
// prints them, with page navigation, zoom, printing (when offered) and saving
// the job to a file (the printer's bytes, or a PDF when the name ends in .pdf).
// A failure to print is shown in the dialog, which stays open so that the job
// can still be saved: nothing is lost.
//
// Children by objectName: B_Primeira, B_Anterior, B_Proxima, B_Ultima,
// L_Pagina, CB_Zoom, W_Pagina, B_Imprimir, B_Salvar, B_Fechar, L_Status.

#include "platform/dotmatrix/PreviewPresenter.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace vx::dotmatrix {

class PageView;

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    // Asks for the file to save to; an empty name cancels.
    using FileChooser = std::function<QString(QWidget* parent, const QString& suggestedName)>;

    explicit PreviewDialog(const PreviewRequest& request, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    void setFileChooser(FileChooser chooser);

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
