/*
 * Runs the report-screen lookup described by parametrosPesquisa. Open maps the statement's columns
 * onto eleven fixed view positions, fills the field list, runs the dialog and returns the chosen
 * values as texts. Ticks live in the query's SEL column; toggleTick, markAll and a double click
 * change them through edit and post into the query's cache. B_LocalizaClick rebuilds the search
 * from the base statement each time. The parameters are cleared after every exit, by Open on OK
 * and by done otherwise, so a caller must set them again before each Open.
 */
#include "framework/C_PesquisaGlobal5Report.h"

#include "platform/Exception.h"
#include "platform/ui/HourglassCursor.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QTimer>

namespace vx::framework {

namespace {

// This is the background of the current row; CellPainter draws it under white text.
const QColor kCurrentRowBackground(10, 36, 106);

// Draws the cells with the dialog's colours and the tick column as a tick box.
class CellPainter : public QStyledItemDelegate {
public:
    explicit CellPainter(TF_PesquisaGlobal5Report& dialog) : QStyledItemDelegate(&dialog), dialog_(dialog) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QColor text, background;
        // Colours are asked of the dialog for each row, so the highlight follows Query's cursor
        // rather than the view's selection.
        dialog_.cxGrid1DBTableView1CustomDrawCell(index.row(), text, background);
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // The style's selection highlight is dropped so that it cannot cover the colours chosen
        // above.
        o.state &= ~QStyle::State_Selected;
        o.palette.setColor(QPalette::Text, text);
        if (background.isValid()) o.backgroundBrush = background;
        // A text of exactly "1" draws a ticked box; "0", an empty cell or any other text draws an
        // empty box.
        if (index.column() == TF_PesquisaGlobal5Report::kTickColumn) {
            const bool ticked = o.text == QLatin1String("1");
            o.text.clear();
            o.features |= QStyleOptionViewItem::HasCheckIndicator;
            o.checkState = ticked ? Qt::Checked : Qt::Unchecked;
            o.displayAlignment = Qt::AlignCenter;
        }
        const QWidget* w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
    }

private:
    TF_PesquisaGlobal5Report& dialog_;
};

int tickAll(int) { return 1; }
int untickAll(int) { return 0; }
// Any non-zero value becomes 0 and 0 becomes 1; for example, 2 gives 0.
int invert(int v) { return v != 0 ? 0 : 1; }

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : FieldSearchLookup(parent, QStringLiteral("F_PesquisaGlobal5Report"),
                        {{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}, true, true}),
      columnFields_(kColumns),
      columnVisible_(kColumns, true) {
    resize(526, 380 + 26);
    ToolBar1->setObjectName(QStringLiteral("ToolBar2"));

    // The grid control around its table view (the base's grid).
    cxGrid1 = new QWidget(this);  // Qt parent ownership (as every component below)
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto* gridLayout = new QVBoxLayout(cxGrid1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // The grid leaves the base layout and goes inside cxGrid1, which is added with stretch 1 so it
    // still takes the spare height.
    layout_->removeWidget(DBGrid1);
    DBGrid1->setParent(cxGrid1);
    gridLayout->addWidget(DBGrid1);
    layout_->addWidget(cxGrid1, 1);
    // From here on, cxGrid1DBTableView1 and DBGrid1 are the same grid object.
    cxGrid1DBTableView1 = DBGrid1;
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setItemDelegate(new CellPainter(*this));

    pnlAtivo = new QWidget(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* ativoLayout = new QHBoxLayout(pnlAtivo);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    ativoLayout->addWidget(chkAtivos);
    ativoLayout->addWidget(chkInativos);
    // The panel goes in row 2 of Panel1's grid, spanning three columns. The cast relies on Panel1
    // having the QGridLayout that FieldSearchLookup's constructor gave it.
    static_cast<QGridLayout*>(Panel1->layout())->addWidget(pnlAtivo, 2, 0, 1, 3);

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* multiLayout = new QHBoxLayout(pnlMultiplasSelecao);
    auto iconButton = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(pnlMultiplasSelecao);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        multiLayout->addWidget(b);
        return b;
    };
    b_SelecionarTodos = iconButton("b_SelecionarTodos", QStringLiteral("Selecionar Todos"), QStyle::SP_DialogApplyButton);
    b_DesmarcarTodos = iconButton("b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"), QStyle::SP_DialogResetButton);
    b_InverterSelecao = iconButton("b_InverterSelecao", QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload);
    multiLayout->addStretch();
    layout_->addWidget(pnlMultiplasSelecao);

    // Ticks stay in the query's cache: the update object writes nothing.
    UPD_Query = new vx::db::UpdateSQL(this);
    UPD_Query->setObjectName(QStringLiteral("UPD_Query"));
    Query->setCachedUpdates(true);
    Query->setUpdateObject(UPD_Query);

    // Clicking either box reruns the search at once, so the active filter always follows the
    // boxes.
    bind(chkAtivos, &QCheckBox::clicked, [this](bool) { B_LocalizaClick(); });
    bind(chkInativos, &QCheckBox::clicked, [this](bool) { B_LocalizaClick(); });
    bind(b_SelecionarTodos, &QToolButton::clicked, [this](bool) { b_SelecionarTodosClick(); });
    bind(b_DesmarcarTodos, &QToolButton::clicked, [this](bool) { b_DesmarcarTodosClick(); });
    bind(b_InverterSelecao, &QToolButton::clicked, [this](bool) { b_InverterSelecaoClick(); });
    // Only a click in the tick column flips that row's SEL.
    bind(cxGrid1DBTableView1, &QAbstractItemView::clicked, [this](const QModelIndex& index) {
        if (index.column() == kTickColumn) toggleTick(index.row());
    });
    DBGrid1->onDoubleClick = [this] { vx::ui::guarded(application(), [this] { cxGrid1DBTableView1DblClick(); }); };
    DBGrid1->onTitleClick = nullptr;  // the view sorts nothing by title

    reset();  // FormCreate
}

QString TF_PesquisaGlobal5Report::columnName(int position) {
    // Positions 0 and 10 have fixed names; the others add one to the position, so position 1 is
    // cxGrid1DBTableView1Column2 and position 9 is cxGrid1DBTableView1Column10.
    if (position == kTickColumn) return QStringLiteral("grdColunSelecionado");
    if (position == kActiveColumn) return QStringLiteral("grdAtivo");
    return QStringLiteral("cxGrid1DBTableView1Column%1").arg(position + 1);
}

void TF_PesquisaGlobal5Report::reset() { parametrosPesquisa = TParametrosPesquisa{}; }

void TF_PesquisaGlobal5Report::openBaseStatement() {
    // This always starts from parametrosPesquisa.Sql, so WHERE lines from an earlier search never
    // pile up; B_LocalizaClick relies on this before inserting its own line.
    openStatement(lookup::reportStatement(parametrosPesquisa.Sql));
}

void TF_PesquisaGlobal5Report::applyColumns() {
    std::vector<vx::ui::GridColumn> columns;
    for (int i = 0; i < kColumns; ++i) {
        vx::ui::GridColumn c;
        c.fieldName = columnFields_[static_cast<std::size_t>(i)];
        // The tick column has no title and a fixed width of 41; a position with no field gets an
        // empty name and an empty title.
        c.title = i == kTickColumn ? QString() : c.fieldName;
        if (i == kTickColumn) c.width = 41;
        columns.push_back(c);
    }
    cxGrid1DBTableView1->setColumns(std::move(columns));
    // Hiding is applied after setColumns, taken from columnVisible_ as Open left it.
    for (int i = 0; i < kColumns; ++i) cxGrid1DBTableView1->setColumnHidden(i, !columnVisible_[static_cast<std::size_t>(i)]);
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open() {
    std::unique_ptr<QStringList> result;
    TParametrosPesquisa& p = parametrosPesquisa;
    try {
        const bool multi = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multi);
        // Field names are cleared so that no position keeps a column from an earlier statement.
        std::fill(columnFields_.begin(), columnFields_.end(), QString());
        // Every call starts from the nine data columns (a call never inherits an earlier one's hiding).
        std::fill(columnVisible_.begin(), columnVisible_.end(), true);
        columnVisible_[kTickColumn] = multi;
        columnVisible_[kActiveColumn] = false;

        // lookup::impliedActiveField may fill in or change the active column from the statement;
        // an empty result hides the active filter.
        p.nomeCampoAtivo = lookup::impliedActiveField(p.nomeCampoAtivo, p.Sql);
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
        columnFields_[kActiveColumn] = p.nomeCampoAtivo;

        openBaseStatement();
        showSearchControls(true);

        QStringList names = Query->fieldNames();
        // With ticks, the statement's first column (SEL) lands on tick position 0; without them,
        // the first column lands on position 1. For example, four columns without ticks fill
        // positions 1 to 4.
        const int offset = multi ? 0 : 1;
        // Without ticks, ten columns fill positions 1 to 10 and pass the check; eleven raise the
        // message limiting the search to 10 columns.
        if (names.size() + offset > kColumns)
            throw vx::Exception(QStringLiteral("A pesquisa comporta no máximo %1 colunas.").arg(kColumns - offset));
        int activePosition = -1;
        for (int i = 0; i < names.size(); ++i) {
            // The match ignores case; if several columns match, the last one's position is kept.
            if (names[i].toUpper() == p.nomeCampoAtivo.toUpper()) activePosition = i;
            columnFields_[static_cast<std::size_t>(i + offset)] = names[i];
        }
        // The active column is left out of the field list and out of the count of shown columns.
        if (activePosition >= 0) names.removeAt(activePosition);
        // Positions from the remaining count plus offset up to 9 are hidden. For example, four
        // columns without ticks and no active column hide positions 5 to 9.
        for (int i = static_cast<int>(names.size()) + offset; i <= 9; ++i) columnVisible_[static_cast<std::size_t>(i)] = false;
        applyColumns();

        QHeaderView* header = cxGrid1DBTableView1->horizontalHeader();
        // With more than three searchable columns, each is sized to its contents and can be
        // dragged; with three or fewer, the columns share the width.
        if (names.size() > 3) {
            header->setSectionResizeMode(QHeaderView::Interactive);
            cxGrid1DBTableView1->resizeColumnsToContents();
        } else {
            header->setSectionResizeMode(QHeaderView::Stretch);
        }
        if (multi) header->setSectionResizeMode(kTickColumn, QHeaderView::Fixed);

        // SEL is not offered as a search field; this match is case-sensitive.
        if (multi) names.removeAll(QStringLiteral("SEL"));
        ComboBox1->clear();
        ComboBox1->addItems(names);
        // Both indices are 1-based. The defaults, DefaultField 2 and DefaultOperator 3, pick the
        // second field and "Contendo", which is third in this dialog's operator list.
        ComboBox1->setCurrentIndex(p.DefaultField - 1);
        ComboBox2->setCurrentIndex(p.DefaultOperator - 1);
        // This is always true here, so showEvent puts the focus on the search text.
        wordSearchMode_ = true;

        if (exec() == QDialog::Accepted) {
            result = std::make_unique<QStringList>();
            // ResultField counts data columns only. With ticks, SEL is query column 0, so
            // ResultField 1 means query column 1; without ticks it means column 0.
            const int field = multi ? p.ResultField : p.ResultField - 1;
            if (multi) {
                Query->first();
                // A single row is returned whether or not it is ticked. With more rows, only rows
                // whose SEL equals 1 are returned, in query order.
                if (Query->recordCount() == 1) {
                    result->append(Query->textAt(0, field));
                } else {
                    const int sel = Query->fieldByName(QStringLiteral("SEL")).index();
                    for (int r = 0; r < Query->recordCount(); ++r)
                        if (Query->valueAt(r, sel).toDouble() == 1) result->append(Query->textAt(r, field));
                }
            } else if (!Query->isEmpty()) {
                // Without ticks, an OK on an empty result gives an empty list rather than null.
                result->append(Query->field(field).asString());
            }
            // Here the parameters are cleared only after OK; done clears them on every other way
            // out.
            reset();
        }
        Query->close();
    } catch (...) {
        reset();
        Query->close();
        // The caller gets what was gathered; the user is told what went wrong.
        application().handleCurrentException();
    }
    return result;
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent* event) {
    FieldSearchLookup::showEvent(event);
    if (wordSearchMode_) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        cxGrid1DBTableView1->setFocus();
    }
    // Each show starts with the filter set to active rows only.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    // After the dialog's loop has started: a first search that confirms closes it.
    QTimer::singleShot(0, this, [this] { vx::ui::guarded(application(), [this] { B_LocalizaClick(); }); });
}

void TF_PesquisaGlobal5Report::done(int result) {
    // FormCloseQuery: any way out but OK resets the parameters.
    if (result != QDialog::Accepted) reset();
    FieldSearchLookup::done(result);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
    // With the filter shown, at least one box must be ticked; otherwise no search runs and the
    // grid keeps its current rows.
    if (activeFilterShown() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        application().message(vx::ui::MessageKind::Information, vx::ui::Buttons::Ok,
                              QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    vx::ui::HourglassCursor hourglass;
    openBaseStatement();
    QStringList lines = Query->sql();
    // The WHERE line goes into the freshly rebuilt base statement, and the active filter line is
    // appended after it.
    lookup::insertWhereLine(lines, ComboBox1->currentText(), searchCase(), ComboBox2->currentText(), Word_Search->text());
    if (activeFilterShown())
        lines << lookup::activeFilterLine(parametrosPesquisa.nomeCampoAtivo, chkAtivos->isChecked(), chkInativos->isChecked());
    Query->close();
    Query->setSQL(lines);
    Query->open();
    // Column names, titles and hiding are set again on the reopened query.
    applyColumns();
    // Exactly one row confirms at once. Because showEvent also starts a search, this can close the
    // dialog as soon as it appears.
    if (Query->recordCount() == 1) {
        B_OK->click();
        return;
    }
    if (!Query->isEmpty()) Query->first();
}

void TF_PesquisaGlobal5Report::toggleTick(int row) {
    // The call is ignored while Query is closed or the row lies outside it. recNo is 1-based, so
    // view row 0 is record 1.
    if (!Query->active() || row < 0 || row >= Query->recordCount()) return;
    Query->setRecNo(row + 1);
    vx::db::Field& sel = Query->fieldByName(QStringLiteral("SEL"));
    Query->edit();
    // The value is flipped through invert, so 0 becomes 1 and 1 becomes 0; the change stays in the
    // query's cache.
    sel.setAsInteger(invert(static_cast<int>(sel.asInteger())));
    Query->post();
}

void TF_PesquisaGlobal5Report::markAll(int (*mark)(int)) {
    if (!Query->active() || Query->isEmpty()) return;
    // The bookmark brings the cursor back to the row it was on before the walk.
    const vx::db::Bookmark here = Query->bookmark();
    vx::db::Field& sel = Query->fieldByName(QStringLiteral("SEL"));
    // Controls are disabled for the walk and enabled again on both the normal and the throwing
    // path; after that, the exception goes on.
    Query->disableControls();
    try {
        for (Query->first(); !Query->eof(); Query->next()) {
            Query->edit();
            sel.setAsInteger(mark(static_cast<int>(sel.asInteger())));
            Query->post();
        }
        Query->gotoBookmark(here);
    } catch (...) {
        Query->enableControls();
        throw;
    }
    Query->enableControls();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() { markAll(&tickAll); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() { markAll(&untickAll); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() { markAll(&invert); }

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick() {
    if (!Query->active() || Query->isEmpty()) return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        // With ticks, the current row is ticked first, so Open's gathering of SEL = 1 rows
        // includes it alongside any rows ticked earlier.
        Query->edit();
        Query->fieldByName(QStringLiteral("SEL")).setAsInteger(1);
        Query->post();
    }
    B_OK->click();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int row, QColor& text, QColor& background) const {
    background = QColor();
    // View rows are 0-based and recNo is 1-based, so the current row is the one where row equals
    // recNo - 1.
    if (Query->active() && row == Query->recNo() - 1) {
        text = Qt::white;
        background = kCurrentRowBackground;
        return;
    }
    text = Qt::black;
    if (!activeFilterShown() || !Query->active()) return;
    const vx::db::Field* active = Query->findField(parametrosPesquisa.nomeCampoAtivo);
    // Red marks a row whose active column is not found or whose text is not exactly "1". The
    // background stays invalid, so the painter keeps its default.
    if (!active || Query->textAt(row, active->index()) != QLatin1String("1")) text = Qt::red;
}

QVariant TF_PesquisaGlobal5Report::pickRows(const QString& sql, int resultField, bool multipleSelection) {
    // Only these three are set; the others keep the values reset left, such as DefaultField 2 and
    // DefaultOperator 3.
    parametrosPesquisa.Sql = sql;
    parametrosPesquisa.ResultField = resultField;
    parametrosPesquisa.utilizaMultiplasSelecao = multipleSelection;
    const std::unique_ptr<QStringList> chosen = Open();
    // A cancel gives an invalid QVariant; OK gives the list, which may be empty.
    return chosen ? QVariant(*chosen) : QVariant();
}

}  // namespace vx::framework
