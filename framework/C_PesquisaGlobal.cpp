/*
 * Implements the lookup dialog that picks one row of a query, with an optional word-search panel
 * and sorting by clicking a column title. pickRow sets the statement, the result field and the
 * word-search flag, then Open prepares the panel and the WordSearch parameter, opens the query and
 * runs the dialog. On accept it copies each column of the current row into Results and returns the
 * result field's value. SortGridByColumn rewrites the grid query's statement for the clicked field
 * and keeps parameter values across the rewrite.
 */
#include "framework/C_PesquisaGlobal.h"

#include "data/ModuleApplication.h"
#include "platform/Exception.h"
#include "platform/ui/HourglassCursor.h"
#include "platform/ui/WindowPlacement.h"

#include <QGridLayout>

namespace vx::framework {

void SortGridByColumn(vx::ui::DBGrid* grid, const QString& fieldName) {
    vx::ui::HourglassCursor hourglass;
    vx::db::Query* q = grid ? grid->dataSet() : nullptr;
    if (!q) return;
    const QStringList original = q->sql();
    struct Kept {
        QString name;
        vx::db::FieldType type;
        vx::db::Variant value;
    };
    // Parameters are saved before the statement changes and put back by name; a name the new
    // statement lacks is skipped.
    std::vector<Kept> kept;
    for (int i = 0; i < q->params().count(); ++i)
        kept.push_back({q->params()[i].name(), q->params()[i].dataType(), q->params()[i].value()});
    auto giveBack = [&] {
        for (const Kept& k : kept) {
            if (vx::db::Param* p = q->params().findParam(k.name)) {
                p->setDataType(k.type);
                p->setValue(k.value);
            }
        }
    };
    q->close();
    q->setSQL({lookup::toggledSortStatement(q->sqlText(), fieldName)});
    giveBack();
    try {
        q->open();
    } catch (const std::exception&) {
        vx::data::moduleApplication().message(vx::ui::MessageKind::Error, vx::ui::Buttons::Ok,
                                              QStringLiteral("Erro no filtro!"));
        q->close();
        q->setSQL(original);
        giveBack();
        q->open();
        throw vx::EAbort();
    }
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : LookupDialog(parent, QStringLiteral("F_PesquisaGlobal")) {
    resize(520, 360);
    vx::ui::centreOnShow(*this, vx::ui::Placement::OwnerCentre);
    Panel1 = new QWidget(this);  // Qt parent ownership (as every component below)
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(Panel1);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioButton1 = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // Contains is the mode when neither of the other two buttons is checked.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    // Without auto-default the button does not become the default when it takes focus.
    B_Pesquisa->setAutoDefault(false);
    grid->addWidget(Word_Search, 0, 0, 1, 4);
    grid->addWidget(B_Pesquisa, 0, 4);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(RadioButton1, 1, 1);
    grid->addWidget(RadioButton2, 1, 2);
    grid->addWidget(RadioButton3, 1, 3);
    layout_->insertWidget(1, Panel1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addAction(QStringLiteral("&Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    // The action is added to no widget, so its shortcut does not fire by itself; Enter inside the
    // panel reaches it through enterPressed.
    Localizar1->setShortcut(QKeySequence(Qt::Key_Return));
    Localizar1->setShortcutContext(Qt::WidgetShortcut);
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Panel1->mapToGlobal(at)); });

    bind(B_Pesquisa, &QPushButton::clicked, [this](bool) { B_PesquisaClick(); });
    bind(Localizar1, &QAction::triggered, [this](bool) { searchAndFocusGrid(); });
    // Clicking a title sorts by that column; errors go through the application's guard.
    DBGrid1->onTitleClick = [this](const vx::ui::GridColumn& column) {
        vx::ui::guarded(application(), [&] { SortGridByColumn(DBGrid1, column.fieldName); });
    };
}

void TF_PesquisaGlobal::setWordSearchParameter() {
    const WordSearchMode mode = RadioButton2->isChecked()   ? WordSearchMode::StartsWith
                                : RadioButton3->isChecked() ? WordSearchMode::EndsWith
                                                            : WordSearchMode::Contains;
    // With word search on, the statement must declare a parameter named WordSearch.
    Query->paramByName(QStringLiteral("WordSearch")).setAsString(lookup::wordSearchParameter(Word_Search->text(), mode));
}

vx::db::Variant TF_PesquisaGlobal::Open() {
    // What the form does on showing; a statement that fails to open stops here, before the dialog shows.
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    // The parameter is filled before the query opens, since the statement needs its value.
    if (WordSearch) setWordSearchParameter();
    Query->close();
    Query->open();
    if (WordSearch) Word_Search->setFocus();
    else DBGrid1->setFocus();

    vx::db::Variant result;
    // Results is refilled only on accept, so a cancelled dialog leaves the previous row's values
    // in place.
    if (execFittingTheRows() == QDialog::Accepted) {
        Results.clear();
        // Columns are 1-based: with 3 fields, Results[0] to Results[2] hold columns 1 to 3, and
        // GetResults(3) returns Results[2].
        for (int i = 1; i <= Query->fieldCount(); ++i) Results.push_back(columnValue(i));
        // Stays an empty Variant when the dialog is cancelled.
        result = columnValue(ResultField);
    }
    // The query is closed after both accept and cancel.
    Query->close();
    return result;
}

vx::db::Variant TF_PesquisaGlobal::GetResults(int index) const {
    // An index outside 1 to the size returns an empty Variant, including before any accept.
    if (index < 1 || index > static_cast<int>(Results.size())) return {};
    return Results[static_cast<std::size_t>(index - 1)];
}

// Runs the query again with the current text and mode.
void TF_PesquisaGlobal::B_PesquisaClick() {
    setWordSearchParameter();
    vx::ui::HourglassCursor hourglass;
    Query->close();
    Query->open();
}

// In the grid, Enter confirms the row; anywhere inside the search panel it runs the search;
// elsewhere it does nothing.
void TF_PesquisaGlobal::enterPressed(QWidget* focused) {
    if (focused == DBGrid1) {
        B_OK->click();
        return;
    }
    for (QWidget* w = focused; w && w != this; w = w->parentWidget()) {
        if (w == Panel1) {
            Localizar1->trigger();
            return;
        }
    }
}

QVariant TF_PesquisaGlobal::pickRow(const QString& sql, int resultField, bool wordSearch) {
    QVariant v;
    // When the guarded call fails, v stays an invalid QVariant.
    vx::ui::guarded(application(), [&] {
        Query->close();
        Query->setSQL({sql});
        ResultField = resultField;
        WordSearch = wordSearch;
        v = toQVariant(Open());
    });
    return v;
}

}  // namespace vx::framework
