/*
 * Builds the shared lookup form in code: a tool bar, a query on "Data_Base" fed through a data
 * source to a read-only grid, and a pop-up menu whose items click the tool-bar buttons. showEvent
 * installs the form as the event filter of each child, and eventFilter passes their key presses to
 * handleKey. handleKey routes Esc, F3 and Enter to the cancel button, search() and enterPressed(),
 * which subclasses supply. execFittingTheRows sizes the dialog before running it modally.
 */
#include "framework/LookupDialog.h"

#include "data/ModuleApplication.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

namespace vx::framework {

LookupDialog::LookupDialog(QWidget* parent, const QString& formName) : QDialog(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("Pesquisa "));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
    setModal(true);

    layout_ = new QVBoxLayout(this);  // Qt parent ownership (as every component below)
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    ToolBar1 = new vx::ui::ToolBar(this);
    B_OK = ToolBar1->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = ToolBar1->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    B_Tabela = ToolBar1->addButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    B_Tabela->setVisible(false);
    ToolBar1->setFixedHeight(26);
    layout_->addWidget(ToolBar1);

    Query = new vx::db::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    DataSource1 = new vx::ui::DataSource(this, Query);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = new vx::ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    DBGrid1->setShowGrid(true);
    DBGrid1->verticalHeader()->setVisible(true);  // the row indicator
    DBGrid1->horizontalHeader()->setSectionsMovable(false);
    // The caller's statement decides the columns: they share the dialog's
    // width by their contents, and no title is cut.
    DBGrid1->setFitColumnsToWidth(true);
    layout_->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->addAction(QStringLiteral("&Pesquisar"));
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcut(QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    // The keys themselves are handled by the form (keyPressEvent): the menu only shows them.
    for (QAction* a : PopupMenu1->actions()) a->setShortcutContext(Qt::WidgetShortcut);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    bind(B_OK, &QToolButton::clicked, [this](bool) { B_OKClick(); });
    bind(B_Cancela, &QToolButton::clicked, [this](bool) { B_CancelaClick(); });
    // The menu items click the tool-bar buttons, so OK and Cancel each have one path, whether
    // chosen from the menu, the bar or by double-click.
    bind(OK1, &QAction::triggered, [this](bool) { B_OK->click(); });
    bind(Cancela1, &QAction::triggered, [this](bool) { B_Cancela->click(); });
    bind(Pesquisar1, &QAction::triggered, [this](bool) { search(); });
    DBGrid1->onDoubleClick = [this] { B_OK->click(); };
}

vx::ui::Application& LookupDialog::application() { return vx::data::moduleApplication(); }

bool LookupDialog::handleKey(QKeyEvent* event, QWidget* focused) {
    // Esc and F3 act only when keys work on the whole form or the grid has the focus, but they are
    // consumed either way, so no control sees them. F3 also needs Pesquisar1 enabled.
    const bool inGrid = focused == grid();
    const bool handled = keysOnWholeForm() || inGrid;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (handled) B_Cancela->click();
        return true;
    case Qt::Key_F3:
        if (handled && Pesquisar1->isEnabled()) vx::ui::guarded(application(), [this] { search(); });
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With Shift, Ctrl or Alt held, Enter passes on to the control. The keypad flag alone is
        // allowed, so both Enter keys act alike.
        if (event->modifiers() & ~Qt::KeypadModifier) return false;
        vx::ui::guarded(application(), [&] { enterPressed(focused); });
        return true;
    default: return false;
    }
}

bool LookupDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses of widgets in this dialog's own window are taken, so a separate window
    // parented here keeps its keys.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this)
        return handleKey(static_cast<QKeyEvent*>(event), static_cast<QWidget*>(watched));
    return QDialog::eventFilter(watched, event);
}

void LookupDialog::keyPressEvent(QKeyEvent* event) {
    // Keys that reach the form itself name the form as the focused control, so the grid test in
    // handleKey is false here.
    if (!handleKey(event, this)) QDialog::keyPressEvent(event);
}

void LookupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The filters are installed at each show, so controls a subclass created after construction
    // are covered too.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

QVariant LookupDialog::toQVariant(const vx::db::Variant& v) {
    switch (v.kind()) {
    case vx::db::Variant::Kind::Null: return {};
    // Numbers stay numeric, and any other non-null kind is passed as v.toString().
    case vx::db::Variant::Kind::Number: return v.number();
    default: return v.toString();
    }
}

vx::db::Variant LookupDialog::columnValue(int position) const {
    // Example: position 0 or fieldCount+1, or a closed or empty query, gives a null Variant.
    if (!Query->active() || Query->isEmpty() || position < 1 || position > Query->fieldCount()) return {};
    return Query->field(position - 1).value();
}

int LookupDialog::execFittingTheRows() {
    // The design width is captured on the first call only, so each later opening sizes from the
    // same base.
    if (designWidth_ == 0) designWidth_ = width();
    int widest = designWidth_;
    // Example: a design width of 600 and a 1920-pixel available screen give widest 1728. A
    // preferred width of 2000 then opens at 1728, and one of 400 opens at 600. Without a screen,
    // the dialog keeps its design width.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        widest = std::max(designWidth_, s->availableGeometry().width() * 9 / 10);
    // The grid spans the dialog: its preferred width is the dialog's.
    resize(std::clamp(grid() == DBGrid1 ? DBGrid1->preferredWidth() : designWidth_, designWidth_, widest), height());
    return exec();
}

void LookupDialog::searchAndFocusGrid() {
    // The search runs first, so the grid holds the new rows when it takes the focus.
    search();
    grid()->setFocus();
}

}  // namespace vx::framework
