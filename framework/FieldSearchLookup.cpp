/*
 * Builds the search panel shared by the field-search lookups: a field list, an operator list, the
 * search text, a case choice, and either a panel button or a tool-bar button. Both buttons call
 * the virtual search. Derived dialogs open a statement with openStatement and fill the lists with
 * fillFieldList. On each search they call writeSearch and then open Query themselves. Enter inside
 * the marked area runs Localizar1, elsewhere it confirms with OK, and a title click re-sorts
 * through titleClick.
 */
#include "framework/FieldSearchLookup.h"

#include "platform/ui/HourglassCursor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace vx::framework {

FieldSearchLookup::FieldSearchLookup(QWidget* parent, const QString& formName, const Details& details)
    : LookupDialog(parent, formName) {
    if (details.searchOnToolBar) {
        B_Localiza = ToolBar1->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                         QStringLiteral("Localiza um registro"));
        // The button stays disabled until Word_Search holds text; the textChanged binding below
        // keeps it in step with the text.
        B_Localiza->setEnabled(false);
        // After Cancela and a divider, where the hidden table button would be.
        B_Localiza->move(B_Tabela->x() + 8, B_Tabela->y());
        Pesquisar1->setText(QStringLiteral("&Localizar"));
    }

    Panel1 = new QWidget(this);  // Qt parent ownership (as every component below)
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(Panel1);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(details.operators);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // When neither other radio is checked, searchCase gives Upper, so this is the default case.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    grid->addWidget(ComboBox1, 0, 0);
    grid->addWidget(ComboBox2, 0, 1);
    grid->addWidget(Word_Search, 1, 0, 1, 2);
    auto* cases = new QVBoxLayout;
    cases->addWidget(RadioMaiuscula);
    cases->addWidget(RadioMinuscula);
    cases->addWidget(RadioIdentico);
    grid->addLayout(cases, 0, 2, 2, 1);
    if (!details.searchOnToolBar) {
        B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
        B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
        // With auto-default off, the button never becomes the dialog's default when focused, which
        // leaves Enter to enterPressed.
        B_Pesquisa->setAutoDefault(false);
        grid->addWidget(B_Pesquisa, 0, 3, 2, 1);
        bind(B_Pesquisa, &QPushButton::clicked, [this](bool) { search(); });
    } else {
        bind(B_Localiza, &QToolButton::clicked, [this](bool) { search(); });
        bind(Word_Search, &QLineEdit::textChanged,
             [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
    }
    // The panel is inserted as the second item of the base's layout.
    layout_->insertWidget(1, Panel1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addAction(details.searchOnToolBar ? QStringLiteral("Localizar") : QStringLiteral("&Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(QKeySequence(Qt::Key_Return));
    Localizar1->setShortcutContext(Qt::WidgetShortcut);
    bind(Localizar1, &QAction::triggered, [this](bool) { searchAndFocusGrid(); });
    // The property marks the widget whose subtree makes Enter search: either only the search text
    // or the whole panel. enterSearches looks for it.
    QWidget* enterMenuOwner = details.enterMenuOnSearchText ? static_cast<QWidget*>(Word_Search) : Panel1;
    enterMenuOwner->setProperty("vxEnterMenu", true);
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
    // Word_Search always opens PopupMenu2. Panel1 opens it only when the panel owns the Enter
    // menu, and the rest of the dialog opens PopupMenu1.
    if (!details.enterMenuOnSearchText) {
        Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(Panel1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { PopupMenu2->popup(Panel1->mapToGlobal(at)); });
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    DBGrid1->onTitleClick = [this](const vx::ui::GridColumn& column) {
        vx::ui::guarded(application(), [&] { titleClick(column.fieldName); });
    };
}

void FieldSearchLookup::openStatement(const QStringList& lines) {
    Query->close();
    Query->setSQL(lines);
    Query->open();
    // The hook runs after every open made here, including re-sorts from a title click.
    afterQueryOpen();
}

SearchCase FieldSearchLookup::searchCase() const {
    if (RadioMinuscula->isChecked()) return SearchCase::Lower;
    if (RadioIdentico->isChecked()) return SearchCase::Identical;
    return SearchCase::Upper;
}

void FieldSearchLookup::writeSearch() {
    // The search is built on the text Query holds now; the search line comes from the two lists,
    // the case choice and the search text.
    QStringList lines = Query->sql();
    lookup::insertWhereLine(lines, ComboBox1->currentText(), searchCase(), ComboBox2->currentText(), Word_Search->text());
    Query->close();
    Query->setSQL(lines);
}

void FieldSearchLookup::fillFieldList(int defaultField, int defaultOperator) {
    ComboBox1->clear();
    ComboBox1->addItems(Query->fieldNames());
    // The index is 1-based: defaultField 1 selects the first column name, while 0 gives index -1,
    // which leaves no item selected.
    ComboBox1->setCurrentIndex(defaultField - 1);
    ComboBox2->setCurrentIndex(defaultOperator - 1);
}

void FieldSearchLookup::showSearchControls(bool on) {
    Panel1->setVisible(on);
    // The constructor creates only one of the two buttons, hence the checks.
    if (B_Pesquisa) B_Pesquisa->setVisible(on);
    if (B_Localiza) B_Localiza->setVisible(on);
    Pesquisar1->setEnabled(on);
}

void FieldSearchLookup::titleClick(const QString& fieldName) {
    vx::ui::HourglassCursor hourglass;
    QStringList lines = Query->sql();
    lookup::replaceOrderBy(lines, fieldName);
    openStatement(lines);
}

bool FieldSearchLookup::enterSearches(QWidget* focused) const {
    // The loop walks from the focused widget up to the dialog; any widget on the way carrying
    // vxEnterMenu makes Enter search.
    for (QWidget* w = focused; w && w != this; w = w->parentWidget())
        if (w->property("vxEnterMenu").toBool()) return true;
    return false;
}

void FieldSearchLookup::enterPressed(QWidget* focused) {
    if (enterSearches(focused)) {
        // Enter in the marked area while the panel is hidden does nothing, not even OK.
        if (Panel1->isVisible()) Localizar1->trigger();
        return;
    }
    B_OK->click();
}

}  // namespace vx::framework
