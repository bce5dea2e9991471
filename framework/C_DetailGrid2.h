#pragma once
// TF_DetailGrid2: the base of every record-detail screen. A modal form on
// which one record of a browse screen's main query is created, changed,
// viewed or deleted: tool bar (new, save, exit), the entry operations, the
// save and delete inside the connection's transaction with the query's
// cached updates, the prompt for unsaved changes, a read-only consult mode
// for users without update permission, and Enter moving to the next field.

#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/LangDispatcher.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QMenu>
#include <QPointer>

#include <array>
#include <functional>

namespace vx::framework {

class TF_DetailGrid2 : public QDialog {
public:
    explicit TF_DetailGrid2(QWidget* parent, const QString& formName = QStringLiteral("F_DetailGrid2"));
    ~TF_DetailGrid2() override;

    // Overridable record operations.
    virtual void Novo();
    virtual void Grava();

    QPointer<vx::db::Query> MainTable;
    QPointer<QWidget> FirstTabField;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Run inside the transaction after the cached updates were applied:
    // false after a save, true after a delete.
    std::function<void(bool)> OnCommit;
    // The form's show handler (FormShow unless a derived form puts its own,
    // which sets FirstTabField and calls FormShow).
    std::function<void()> OnShow;

    // Entry operations on the browse screen's main query.
    void NovoRegistro(vx::db::Query& MTable);
    void AlteraRegistro(vx::db::Query& MTable);
    void ExcluiRegistro(vx::db::Query& MTable);
    void ConsultaRegistro(vx::db::Query& MTable);

    void Altera();
    void Cancela();
    void ExecutaOnExit();

    void B_NovoClick();
    void B_GravaClick();
    void B_SairClick();
    void Novo1Click() { B_Novo->click(); }
    void Grava1Click() { B_Grava->click(); }
    void Sair1Click() { B_Sair->click(); }
    void FormCreate();
    void FormShow();
    void FormActivate();
    // Whether the form may close (the unsaved-changes prompt).
    void FormClose(bool& canClose);
    // Enter: next control, next grid column, or a new line in a memo. True when handled.
    bool FormKeyPress(QKeyEvent* event);

    // Components.
    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QFrame* Bevel_Panel;
    vx::ui::ToolBar* ToolBar1;
    vx::ui::ToolButton* B_Novo;
    vx::ui::ToolButton* B_Grava;
    vx::ui::ToolButton* B_Sair;
    QMenu* PopupMenu1;
    QAction* Novo1;
    QAction* Grava1;
    QAction* N1;
    QAction* Sair1;
    QMenu* PopupMenu2;
    QAction* Adiciona1;
    QAction* Modifica1;
    QAction* Exclui1;
    QObject* siLang_F_DetailGrid2;

    // The captions the translation component switches (Portuguese, Spanish, English).
    static vx::ui::CaptionTable captionTable();
    // The number of consult-mode entries in use (entry 0 included).
    int savedObjectsCount() const { return SavedObjectsCount; }

protected:
    // Where derived forms put their controls (below the tool bar).
    QWidget* clientArea() const { return client_; }
    static vx::ui::Application& application();
    template <typename Sender, typename Signal, typename F>
    void bind(Sender* sender, Signal signal, F&& handler) {
        vx::ui::connectGuarded(application(), sender, signal, this, std::forward<F>(handler));
    }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    struct SavedObjectEntry {
        QPointer<QObject> SavedObject;
        QString SavedClass;
        bool Enabled = false;
        bool ReadOnly = false;
        std::function<void()> OnShow;
    };
    static constexpr int kSavedObjects = 513;

    void readPermissions();
    void undoConsultMode();
    void saveObject(QObject* component, const QString& className, bool enabled, bool readOnly);
    void showModally();
    void cancelPendingRecord();

    std::array<SavedObjectEntry, kSavedObjects> SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    QWidget* client_;
};

}  // namespace vx::framework
