/*
 * Implements a modal dialog for editing one record of a caller's query. Callers enter through
 * NovoRegistro, AlteraRegistro, ConsultaRegistro or ExcluiRegistro, which remember the query in
 * MainTable; saves and deletes apply its cached updates inside a database transaction and call
 * OnCommit before committing. When updates are denied, FormActivate puts the form into consult
 * mode, disabling tool buttons, actions and grids and keeping their former state in SavedObjects
 * for undoConsultMode to restore. While shown, an application-wide event filter turns a plain
 * Enter into moving to the next field or grid column.
 */
#include "framework/C_DetailGrid2.h"

#include "data/ModuleApplication.h"
#include "data/SharedRoutines.h"
#include "data/U_Datamodule_Library.h"
#include "framework/ToolBarPanel.h"
#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include <typeinfo>

namespace vx::framework {

using vx::db::DataSetState;
using vx::ui::Answer;
using vx::ui::Buttons;
using vx::ui::MessageKind;

namespace {

// Compares the dynamic type exactly, so a subclass of T does not match; only plain DBGrid,
// ToolButton and QAction objects count.
template <typename T>
bool isExactly(const QObject* o) {
    return o && typeid(*o) == typeid(T);
}

// The plain data grid a control belongs to (the grid or its cell editor), if any.
vx::ui::DBGrid* plainGridOf(QWidget* w) {
    // Walks up from the focused widget, so a cell editor inside a grid finds its grid; the nearest
    // exact DBGrid wins.
    for (; w; w = w->parentWidget())
        if (isExactly<vx::ui::DBGrid>(w)) return static_cast<vx::ui::DBGrid*>(w);
    return nullptr;
}

// Multi-line editors, for which FormKeyPress leaves Enter to the control.
bool isMemo(const QWidget* w) { return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w); }

}  // namespace

TF_DetailGrid2::TF_DetailGrid2(QWidget* parent, const QString& formName) : QDialog(parent) {
    setObjectName(formName);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(535, 245);
    vx::ui::centreOnShow(*this, vx::ui::Placement::OwnerCentre);  // every opening, not only the first
    setModal(true);

    auto* layout = new QVBoxLayout(this);  // Qt parent ownership (as every component below)
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const ToolBarPanel band = addToolBarPanel(this, layout, 9, 76);
    Panel_ToolBar = band.panel;
    Panel_TopToolBar = band.top;
    ToolBar1 = band.toolBar;
    Bevel_Panel = band.bevel;
    ToolBar1->setFixedHeight(26);
    B_Novo = ToolBar1->addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                                 QStringLiteral("Grava e insere um novo registro"));
    B_Grava = ToolBar1->addButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QStringLiteral("Grava e fecha a tela"));
    B_Sair = ToolBar1->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("Panel_Client"));
    layout->addWidget(client_, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = PopupMenu1->addAction(QStringLiteral("&Novo"));
    Novo1->setObjectName(QStringLiteral("Novo1"));
    Novo1->setShortcut(QKeySequence(Qt::Key_Insert));
    Grava1 = PopupMenu1->addAction(QStringLiteral("&Grava"));
    Grava1->setObjectName(QStringLiteral("Grava1"));
    Grava1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Sair1 = PopupMenu1->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    addActions({Novo1, Grava1, Sair1});  // the form's shortcuts
    setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click anywhere on the form pops PopupMenu1 at the cursor.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Adiciona1 = PopupMenu2->addAction(QStringLiteral("&Adiciona"));
    Adiciona1->setObjectName(QStringLiteral("Adiciona1"));
    Adiciona1->setShortcut(QKeySequence(Qt::Key_Insert));
    Modifica1 = PopupMenu2->addAction(QStringLiteral("&Modifica"));
    Modifica1->setObjectName(QStringLiteral("Modifica1"));
    Modifica1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = PopupMenu2->addAction(QStringLiteral("&Exclui"));
    Exclui1->setObjectName(QStringLiteral("Exclui1"));
    Exclui1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Adiciona1 shares Insert with Novo1; with widget context these actions fire only while a
    // widget they are added to has focus, so Insert on the form still reaches Novo1.
    for (QAction* a : PopupMenu2->actions()) a->setShortcutContext(Qt::WidgetShortcut);

    siLang_F_DetailGrid2 = new QObject(this);
    siLang_F_DetailGrid2->setObjectName(QStringLiteral("siLang_F_DetailGrid2"));
    // Registration with the language dispatcher only happens when the data module exists; the
    // destructor unregisters under the same condition.
    if (auto* dm = vx::data::DataModule_Library) dm->siLangDispatcher_Main->registerForm(this, captionTable());

    bind(B_Novo, &QToolButton::clicked, [this](bool) { B_NovoClick(); });
    bind(B_Grava, &QToolButton::clicked, [this](bool) { B_GravaClick(); });
    bind(B_Sair, &QToolButton::clicked, [this](bool) { B_SairClick(); });
    bind(Novo1, &QAction::triggered, [this](bool) { Novo1Click(); });
    bind(Grava1, &QAction::triggered, [this](bool) { Grava1Click(); });
    bind(Sair1, &QAction::triggered, [this](bool) { Sair1Click(); });

    FormCreate();
}

TF_DetailGrid2::~TF_DetailGrid2() {
    // The filter is normally removed on Hide; removing it here too covers a dialog destroyed while
    // still shown.
    qApp->removeEventFilter(this);
    if (auto* dm = vx::data::DataModule_Library) dm->siLangDispatcher_Main->unregisterForm(this);
}

vx::ui::CaptionTable TF_DetailGrid2::captionTable() {
    // Each entry gives one object name's captions in three languages, always in the same order.
    return {
        {QStringLiteral("Novo1"), {QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")}},
        {QStringLiteral("Sair1"), {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")}},
        {QStringLiteral("Adiciona1"), {QStringLiteral("&Adiciona"), QStringLiteral("&Añade"), QStringLiteral("&Adds")}},
        {QStringLiteral("Exclui1"), {QStringLiteral("&Exclui"), QStringLiteral("&Borra"), QStringLiteral("&Delete")}},
    };
}

vx::ui::Application& TF_DetailGrid2::application() { return vx::data::moduleApplication(); }

void TF_DetailGrid2::FormCreate() {
    // A no-op default lets Grava and ExcluiRegistro call OnCommit unconditionally; they pass false
    // for a save and true for a delete, inside the open transaction.
    OnCommit = [](bool) {};
    OnShow = [this] { FormShow(); };
    SavedObjectsCount = 0;
}

// --- permissions and entry operations ---------------------------------------------

void TF_DetailGrid2::readPermissions() {
    // NVL maps a null to 0, and only a value of exactly 1 denies an operation.
    auto q = vx::data::newQuery({QStringLiteral(
        "SELECT NVL(vorex.pkg_vorex.get_NO_INSERT,0) NO_INSERT, NVL(vorex.pkg_vorex.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(vorex.pkg_vorex.get_NO_DELETE,0) NO_DELETE from DUAL")});
    q->open();
    NO_Insert = q->fieldByName(QStringLiteral("NO_INSERT")).asInteger() == 1;
    NO_Update = q->fieldByName(QStringLiteral("NO_UPDATE")).asInteger() == 1;
    NO_Delete = q->fieldByName(QStringLiteral("NO_DELETE")).asInteger() == 1;
}

void TF_DetailGrid2::undoConsultMode() {
    // Entry 0 holds only the OnShow saved by FormActivate; entries from 1 on hold components, and
    // an entry whose pointer is null is skipped.
    for (int i = 0; i < SavedObjectsCount; ++i) {
        SavedObjectEntry& e = SavedObjects[static_cast<std::size_t>(i)];
        if (i == 0) {
            OnShow = e.OnShow;
            continue;
        }
        if (!e.SavedObject) continue;
        // Buttons and actions get back their enabled state; grids get back only their read-only
        // flag, the one FormActivate changed.
        if (e.SavedClass == QLatin1String("TSpeedButton")) static_cast<QWidget*>(e.SavedObject.data())->setEnabled(e.Enabled);
        else if (e.SavedClass == QLatin1String("TMenuItem")) static_cast<QAction*>(e.SavedObject.data())->setEnabled(e.Enabled);
        else if (e.SavedClass == QLatin1String("TDBGrid"))
            static_cast<vx::ui::DBGrid*>(e.SavedObject.data())->setReadOnly(e.ReadOnly);
    }
    SavedObjectsCount = 0;
}

void TF_DetailGrid2::cancelPendingRecord() {
    if (!MainTable) return;
    // Runs after exec returns: an insert or edit still open when the dialog closed is discarded.
    if (MainTable->state() == DataSetState::Edit || MainTable->state() == DataSetState::Insert) MainTable->cancel();
    // A change posted to the cache whose save never reached the database
    // (the form was closed another way than the prompt): the browse list must
    // not go on showing it.
    if (MainTable->cachedUpdates() && MainTable->updatesPending()) Cancela();
}

void TF_DetailGrid2::showModally() {
    setResult(QDialog::Rejected);
    exec();
}

void TF_DetailGrid2::NovoRegistro(vx::db::Query& MTable) {
    // Any consult mode a previous AlteraRegistro left behind is undone first, and SaveObjectsNow
    // false keeps activation from entering it again for a new record.
    readPermissions();
    undoConsultMode();
    MainTable = &MTable;
    SaveObjectsNow = false;
    Novo();
    showModally();
    cancelPendingRecord();
}

void TF_DetailGrid2::AlteraRegistro(vx::db::Query& MTable) {
    MainTable = &MTable;
    readPermissions();
    // A previous consult-mode showing cleared OnShow; entry 0 still holds it.
    if (!OnShow) OnShow = SavedObjects[0].OnShow;
    // When updates are denied, the next activation of the dialog enters consult mode.
    SaveObjectsNow = NO_Update;
    Altera();
    showModally();
    cancelPendingRecord();
}

void TF_DetailGrid2::ConsultaRegistro(vx::db::Query& MTable) {
    MainTable = &MTable;
    // enabled is a property of both widgets and actions, so one loop covers both; the four are
    // enabled again once exec returns.
    for (QObject* o : std::initializer_list<QObject*>{B_Grava, B_Novo, Grava1, Novo1}) o->setProperty("enabled", false);
    showModally();
    for (QObject* o : std::initializer_list<QObject*>{B_Grava, B_Novo, Grava1, Novo1}) o->setProperty("enabled", true);
}

void TF_DetailGrid2::ExcluiRegistro(vx::db::Query& MTable) {
    // Declining returns before MainTable changes.
    if (application().message(MessageKind::Confirmation, Buttons::YesNo, QStringLiteral("Deseja excluir registro?")) !=
        Answer::Yes)
        return;
    MainTable = &MTable;
    vx::db::Database& db = MTable.database();
    // Taken before the delete so a failed delete can return the cursor to the restored row.
    const vx::db::Bookmark record = MTable.bookmark();
    // A transaction already open is joined rather than started; commit and rollback below act on
    // whichever one is open.
    if (!db.inTransaction()) db.startTransaction();
    try {
        MTable.deleteRecord();
        MTable.applyUpdates();
        // OnCommit runs after the delete reaches the database but before the commit, so its own
        // writes commit or roll back with it.
        OnCommit(true);
        if (db.inTransaction()) db.commit();
    } catch (...) {
        if (db.inTransaction()) db.rollback();
        Cancela();
        // The record is back: the cursor goes back to it too.
        if (MTable.bookmarkValid(record)) MTable.gotoBookmark(record);
        throw;
    }
    // Reached only when the try block finished without throwing.
    MTable.commitUpdates();
}

// --- record operations ------------------------------------------------------------

void TF_DetailGrid2::Novo() { MainTable->insert(); }

void TF_DetailGrid2::Altera() { MainTable->edit(); }

void TF_DetailGrid2::Cancela() { MainTable->cancelUpdates(); }

void TF_DetailGrid2::Grava() {
    // The field's exit handler runs before the transaction starts, so a refused value throws with
    // nothing to roll back.
    ExecutaOnExit();
    vx::db::Database& db = MainTable->database();
    if (!db.inTransaction()) db.startTransaction();
    try {
        // Post only when a row is being edited or inserted; changes already posted to the cache
        // are applied either way.
        if (MainTable->state() == DataSetState::Edit || MainTable->state() == DataSetState::Insert) MainTable->post();
        MainTable->applyUpdates();
        OnCommit(false);
        if (db.inTransaction()) db.commit();
    } catch (...) {
        if (db.inTransaction()) db.rollback();
        Altera();  // the user keeps what he typed
        throw;
    }
    MainTable->commitUpdates();
}

void TF_DetailGrid2::ExecutaOnExit() {
    auto* edit = dynamic_cast<vx::ui::DBEdit*>(focusWidget());
    if (!edit) return;
    // Leaving the edit writes its text into the field; the exit handler then runs once, here, so
    // that a handler that refuses the value stops the save before the transaction begins.
    std::function<void(QObject*)> handler = std::move(edit->OnExit);
    edit->OnExit = nullptr;
    // Restore's destructor runs on return and when updateRecord or the handler throws, so OnExit
    // is always put back and focus returns to the edit when it can take it.
    struct Restore {
        vx::ui::DBEdit* edit;
        std::function<void(QObject*)>& handler;
        ~Restore() {
            edit->OnExit = std::move(handler);
            if (edit->isEnabled() && edit->isVisible() && edit->focusPolicy() != Qt::NoFocus) edit->setFocus();
        }
    } restore{edit, handler};
    edit->updateRecord();
    // With OnExit cleared, losing focus here runs no handler; the call below is the only one.
    edit->clearFocus();
    if (handler) handler(edit);
}

// --- buttons ----------------------------------------------------------------------------

void TF_DetailGrid2::B_NovoClick() {
    // If the save throws, no new row is inserted; after Novo, OnShow focuses the first field
    // again.
    Grava();
    Novo();
    if (OnShow) OnShow();
}

void TF_DetailGrid2::B_GravaClick() {
    // close goes through closeEvent and FormClose, which decide again whether anything is left to
    // save.
    Grava();
    close();
}

void TF_DetailGrid2::B_SairClick() { close(); }

// --- showing, consult mode, closing ---------------------------------------------------------

void TF_DetailGrid2::FormShow() {
    // Focus goes to FirstTabField only when it can take it; any exception while focusing is
    // swallowed.
    try {
        if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible() &&
            FirstTabField->focusPolicy() != Qt::NoFocus)
            FirstTabField->setFocus();
    } catch (...) {
        // Nothing to focus: the form shows all the same.
    }
}

void TF_DetailGrid2::saveObject(QObject* component, const QString& className, bool enabled, bool readOnly) {
    // SavedObjects has kSavedObjects slots; this throws instead of writing past them.
    if (SavedObjectsCount >= kSavedObjects)
        throw vx::Exception(QStringLiteral("O formulário tem mais componentes do que o modo de consulta pode guardar."));
    SavedObjectEntry& e = SavedObjects[static_cast<std::size_t>(SavedObjectsCount)];
    e.SavedObject = component;
    e.SavedClass = className;
    e.Enabled = enabled;
    e.ReadOnly = readOnly;
    ++SavedObjectsCount;
}

void TF_DetailGrid2::FormActivate() {
    // Runs on every show and window activation, but only after AlteraRegistro set SaveObjectsNow;
    // clearing it at the end makes later activations no-ops.
    if (!SaveObjectsNow) return;
    raise();
    activateWindow();
    // Entry 0 keeps OnShow, and OnShow is cleared so a new showing in consult mode does not run
    // it.
    SavedObjects[0] = SavedObjectEntry{};
    SavedObjects[0].OnShow = OnShow;
    OnShow = nullptr;
    SavedObjectsCount = 1;
    // Every descendant is visited; B_Sair and Sair1 stay enabled so the user can still leave, and
    // grids become read-only rather than disabled.
    for (QObject* c : findChildren<QObject*>()) {
        if (isExactly<vx::ui::ToolButton>(c) && c != B_Sair) {
            auto* b = static_cast<vx::ui::ToolButton*>(c);
            saveObject(b, QStringLiteral("TSpeedButton"), b->isEnabled(), false);
            b->setEnabled(false);
        } else if (isExactly<QAction>(c) && c != Sair1) {
            auto* a = static_cast<QAction*>(c);
            saveObject(a, QStringLiteral("TMenuItem"), a->isEnabled(), false);
            a->setEnabled(false);
        } else if (isExactly<vx::ui::DBGrid>(c)) {
            auto* g = static_cast<vx::ui::DBGrid*>(c);
            saveObject(g, QStringLiteral("TDBGrid"), g->isEnabled(), g->readOnly());
            g->setReadOnly(true);
        }
    }
    SaveObjectsNow = false;
}

void TF_DetailGrid2::FormClose(bool& canClose) {
    // The form stays open unless a step below lets it go: a failure on the
    // way (a save that fails) propagates with the form still open.
    canClose = false;
    const bool editing =
        MainTable && (MainTable->state() == DataSetState::Edit || MainTable->state() == DataSetState::Insert);
    // Text still in the focused control (Esc or the close box pressed without
    // leaving the field) is a change like any other; a value the field
    // refuses has been told and keeps the form open.
    if (editing && !vx::ui::writePendingInput(focusWidget())) return;
    // No prompt when there is no table, updates are denied, the table does not cache, or nothing
    // is pending and RegistroAlterado reports no change.
    if (!MainTable || NO_Update || !MainTable->cachedUpdates() ||
        (!MainTable->updatesPending() && !vx::data::RegistroAlterado(MainTable))) {
        canClose = true;
        return;
    }
    switch (application().message(MessageKind::Confirmation, Buttons::YesNoCancel,
                                  QStringLiteral("Dados alterados. Deseja gravar o registro?"))) {
    case Answer::Yes:
        // If Grava throws, canClose stays false and the dialog stays open.
        Grava();
        canClose = true;
        break;
    case Answer::No:
        Cancela();
        canClose = true;
        break;
    // Cancel, or any other answer, leaves canClose false so the dialog stays open.
    default: break;
    }
}

void TF_DetailGrid2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    qApp->installEventFilter(this);  // the form sees Enter before its controls (key preview)
    // OnShow runs before FormActivate, so the first field is focused before consult mode clears
    // OnShow.
    vx::ui::guarded(application(), [this] {
        if (OnShow) OnShow();
        FormActivate();
    });
}

bool TF_DetailGrid2::event(QEvent* event) {
    // Activation can come many times; the SaveObjectsNow flag keeps FormActivate from acting more
    // than once.
    if (event->type() == QEvent::WindowActivate) vx::ui::guarded(application(), [this] { FormActivate(); });
    // Paired with the install in showEvent, so the filter is active only while the dialog is
    // shown.
    if (event->type() == QEvent::Hide) qApp->removeEventFilter(this);
    return QDialog::event(event);
}

void TF_DetailGrid2::closeEvent(QCloseEvent* event) {
    // Starts false, so a FormClose that throws leaves the close ignored.
    bool canClose = false;
    vx::ui::guarded(application(), [&] { FormClose(canClose); });
    if (canClose) event->accept();
    else event->ignore();
}

// Esc and other rejections go through close, and so through the save prompt, instead of hiding the
// dialog directly.
void TF_DetailGrid2::reject() { close(); }

bool TF_DetailGrid2::FormKeyPress(QKeyEvent* event) {
    QWidget* focused = focusWidget();
    if (!focused) return false;
    if (vx::ui::DBGrid* grid = plainGridOf(focused)) {
        // Enter in a grid moves to the next column and wraps: with 4 columns, from column 3 it
        // goes to (3 + 1) % 4 = 0; a grid without a model or columns just swallows the key.
        const int columns = grid->model() ? grid->model()->columnCount() : 0;
        if (columns > 0) grid->setSelectedColumn((grid->selectedColumn() + 1) % columns);
        return true;
    }
    // Memos return false so Enter reaches the control as a new line.
    if (isMemo(focused)) return false;
    // Otherwise Enter moves focus to the next control and is consumed.
    focusNextChild();
    event->accept();
    return true;
}

bool TF_DetailGrid2::eventFilter(QObject* watched, QEvent* event) {
    // Only the control that has the form's focus: a key passed on to its parents is not seen twice.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && watched == focusWidget()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Masking out KeypadModifier makes the keypad Enter count as plain; Enter with Shift, Ctrl
        // or Alt passes through untouched.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            bool handled = false;
            vx::ui::guarded(application(), [&] { handled = FormKeyPress(key); });
            // Returning true stops the key from reaching the control.
            return handled;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vx::framework
