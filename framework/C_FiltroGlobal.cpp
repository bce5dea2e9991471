/*
 * Provides the filter dialog over a browse query, with SQL identifier and literal quoting helpers.
 * The user picks a field, presses an operator button and answers an input box; the resulting
 * condition text is appended to the criterion memo, and the sort page moves fields between the
 * available and chosen lists. The caller sets SQL_MAINTABLE, CONDICAO_EXTRA, the memo and the
 * order comma text, then calls Filtro, which loads the query's fields and parameters and either
 * runs modally or, when hidden, goes straight to B_OKClick. B_OKClick wraps SQL_MAINTABLE with the
 * combined criterion and order, checks the statement on the server with its parameters, and leaves
 * it in ResultCommand.
 */
#include "framework/C_FiltroGlobal.h"

#include "data/ModuleApplication.h"
#include "platform/Exception.h"
#include "platform/ui/WindowPlacement.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vx::framework {

using vx::ui::Buttons;
using vx::ui::MessageKind;

namespace {
vx::ui::Application& app() { return vx::data::moduleApplication(); }

// Doubles embedded single quotes and wraps the value: O'Brien becomes 'O''Brien'.
QString stringLiteral(const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);  // Qt parent ownership
    return l;
}
}  // namespace

// Doubles embedded double quotes and wraps the name: my"col becomes "my""col".
QString quotedName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setWindowTitle(QStringLiteral("Filtro"));
    // Only a title bar, system menu and close button; with no minimise or maximise and the fixed
    // size, the dialog keeps its layout.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(477, 348);
    vx::ui::centreOnShow(*this, vx::ui::Placement::OwnerCentre);

    auto* root = new QVBoxLayout(this);  // Qt parent ownership
    root->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new vx::ui::ToolBar(this);  // Qt parent ownership
    ToolBar1->setFixedHeight(32);
    B_OK = ToolBar1->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = ToolBar1->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    root->addWidget(ToolBar1);

    PageControl1 = new vx::ui::PageControl(this);  // Qt parent ownership
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);
    TabSheet1 = PageControl1->addPage(QStringLiteral("TabSheet1"), QStringLiteral("Critério de Seleção"));
    TabSheet2 = PageControl1->addPage(QStringLiteral("TabSheet2"), QStringLiteral("Classificação"));

    // --- criterion page ---
    auto* page1 = new QGridLayout(TabSheet1);  // Qt parent ownership
    page1->setContentsMargins(4, 4, 4, 4);
    page1->setHorizontalSpacing(4);
    page1->addWidget(label(QStringLiteral("Campos disponíveis"), TabSheet1), 0, 0);
    ListFieldWhere = new QListWidget(TabSheet1);  // Qt parent ownership
    ListFieldWhere->setObjectName(QStringLiteral("ListFieldWhere"));
    ListFieldWhere->setSortingEnabled(true);
    page1->addWidget(ListFieldWhere, 1, 0, 3, 1);
    auto* ops = new QGroupBox(QStringLiteral("Operadores"), TabSheet1);  // Qt parent ownership
    ops->setObjectName(QStringLiteral("GroupBox1"));
    operators_ = ops;
    // The dialog keeps its size: tight spacing leaves the buttons room for
    // their longest captions ("Finalizado por").
    auto* opsGrid = new QGridLayout(ops);  // Qt parent ownership
    opsGrid->setContentsMargins(3, 3, 3, 3);
    opsGrid->setSpacing(2);
    page1->addWidget(ops, 0, 1, 2, 2);
    // Builds the action for a comparison button: it asks for the value with the given caption and
    // appends the expression; an empty result appends nothing.
    auto compare = [this](const QString& caption, const QString& op) {
        return [this, caption, op] { append(Expressao(caption, op)); };
    };
    addOperator(QStringLiteral("SpeedButton3"), QStringLiteral("="), QStringLiteral("Igual"), 0, 0, compare(QStringLiteral("Valor igual a"), QStringLiteral("=")));
    addOperator(QStringLiteral("SpeedButton6"), QStringLiteral("<>"), QStringLiteral("Diferente"), 0, 1, compare(QStringLiteral("Diferente de"), QStringLiteral("<>")));
    addOperator(QStringLiteral("SpeedButton14"), QStringLiteral("<"), QStringLiteral("Menor"), 0, 2, compare(QStringLiteral("Menor que"), QStringLiteral("<")));
    addOperator(QStringLiteral("SpeedButton16"), QStringLiteral(">"), QStringLiteral("Maior"), 0, 3, compare(QStringLiteral("Maior que"), QStringLiteral(">")));
    addOperator(QStringLiteral("SpeedButton13"), QStringLiteral("<="), QStringLiteral("Menor ou Igual"), 1, 0, compare(QStringLiteral("Menor ou igual a"), QStringLiteral("<=")));
    addOperator(QStringLiteral("SpeedButton15"), QStringLiteral(">="), QStringLiteral("Maior ou Igual"), 1, 1, compare(QStringLiteral("Maior ou igual a"), QStringLiteral(">=")));
    addOperator(QStringLiteral("SpeedButton4"), QStringLiteral("("), QStringLiteral("Abre Parênteses"), 1, 2, [this] { append(QStringLiteral(" ( ")); });
    addOperator(QStringLiteral("SpeedButton5"), QStringLiteral(")"), QStringLiteral("Fecha Parênteses"), 1, 3, [this] { append(QStringLiteral(" ) ")); });
    addOperator(QStringLiteral("SpeedButton7"), QStringLiteral("Iniciado por"), QString(), 2, 0, [this] { append(ExpressaoLike(1)); });
    addOperator(QStringLiteral("SpeedButton11"), QStringLiteral("Contendo"), QString(), 2, 1, [this] { append(ExpressaoLike(2)); });
    addOperator(QStringLiteral("SpeedButton10"), QStringLiteral("Finalizado por"), QString(), 2, 2, [this] { append(ExpressaoLike(3)); });
    // Período asks for two bounds and appends a BETWEEN condition.
    addOperator(QStringLiteral("SpeedButton12"), QStringLiteral("Período"), QString(), 2, 3, [this] { SpeedButton12Click(); });
    addOperator(QStringLiteral("SpeedButton9"), QStringLiteral("E"), QString(), 3, 0, [this] { append(QStringLiteral(" AND ")); });
    addOperator(QStringLiteral("SpeedButton8"), QStringLiteral("OU"), QString(), 3, 1, [this] { append(QStringLiteral(" OR ")); });

    auto* criterionRow = new QHBoxLayout;  // owned by the grid layout below
    criterionRow->addWidget(label(QStringLiteral("Critério"), TabSheet1));
    criterionRow->addStretch();
    auto* clear = new QToolButton(TabSheet1);  // Qt parent ownership
    clear->setObjectName(QStringLiteral("SpeedButton1"));
    clear->setText(QStringLiteral("&Limpar"));
    auto* restore = new QToolButton(TabSheet1);  // Qt parent ownership
    restore->setObjectName(QStringLiteral("SpeedButton2"));
    restore->setText(QStringLiteral("&Restaurar"));
    criterionRow->addWidget(clear);
    criterionRow->addWidget(restore);
    page1->addLayout(criterionRow, 2, 1, 1, 2);
    MemoWhere = new QPlainTextEdit(TabSheet1);  // Qt parent ownership
    MemoWhere->setObjectName(QStringLiteral("MemoWhere"));
    page1->addWidget(MemoWhere, 3, 1, 1, 2);

    // --- sort page ---
    auto* page2 = new QGridLayout(TabSheet2);  // Qt parent ownership
    page2->addWidget(label(QStringLiteral("Campos disponíveis"), TabSheet2), 0, 0);
    ListFieldOrder = new QListWidget(TabSheet2);  // Qt parent ownership
    ListFieldOrder->setObjectName(QStringLiteral("ListFieldOrder"));
    ListFieldOrder->setSortingEnabled(true);
    page2->addWidget(ListFieldOrder, 1, 0, 4, 1);
    B_adiciona = new QPushButton(QStringLiteral("&Adiciona >>"), TabSheet2);  // Qt parent ownership
    B_adiciona->setObjectName(QStringLiteral("B_adiciona"));
    B_Remove = new QPushButton(QStringLiteral("<< &Remove"), TabSheet2);  // Qt parent ownership
    B_Remove->setObjectName(QStringLiteral("B_Remove"));
    ckDesc = new QCheckBox(QStringLiteral("Decrescente"), TabSheet2);  // Qt parent ownership
    ckDesc->setObjectName(QStringLiteral("ckDesc"));
    page2->addWidget(B_adiciona, 1, 1);
    page2->addWidget(B_Remove, 2, 1);
    page2->addWidget(ckDesc, 3, 1);
    page2->addWidget(label(QStringLiteral("Classificar por"), TabSheet2), 0, 2);
    ListFieldOrderSelect = new QListWidget(TabSheet2);  // Qt parent ownership
    ListFieldOrderSelect->setObjectName(QStringLiteral("ListFieldOrderSelect"));
    page2->addWidget(ListFieldOrderSelect, 1, 2, 4, 1);

    Query1 = new vx::db::Query(this);  // Qt parent ownership
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->setDatabaseName(QStringLiteral("Data_Base"));

    vx::ui::Application& a = app();
    vx::ui::connectGuarded(a, B_OK, &QToolButton::clicked, this, [this](bool) { B_OKClick(); });
    vx::ui::connectGuarded(a, B_Cancela, &QToolButton::clicked, this, [this](bool) { B_CancelaClick(); });
    vx::ui::connectGuarded(a, B_adiciona, &QPushButton::clicked, this, [this](bool) { B_adicionaClick(); });
    vx::ui::connectGuarded(a, B_Remove, &QPushButton::clicked, this, [this](bool) { B_RemoveClick(); });
    vx::ui::connectGuarded(a, clear, &QToolButton::clicked, this, [this](bool) { SpeedButton1Click(); });
    vx::ui::connectGuarded(a, restore, &QToolButton::clicked, this, [this](bool) { SpeedButton2Click(); });
    vx::ui::connectGuarded(a, ListFieldOrder, &QListWidget::itemDoubleClicked, this,
                           [this](QListWidgetItem*) { B_adiciona->click(); });
    vx::ui::connectGuarded(a, ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this,
                           [this](QListWidgetItem*) { B_Remove->click(); });
}

void TF_FiltroGlobal::addOperator(const QString& name, const QString& caption, const QString& hint, int row,
                                  int column, std::function<void()> action) {
    auto* b = new QToolButton(operators_);  // Qt parent ownership
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The operators box got a grid layout above, so this cast holds only for buttons added after
    // that layout exists.
    static_cast<QGridLayout*>(operators_->layout())->addWidget(b, row, column);
    vx::ui::connectGuarded(app(), b, &QToolButton::clicked, this, [action = std::move(action)](bool) { action(); });
}

void TF_FiltroGlobal::append(const QString& text) {
    // Empty text is skipped, so a cancelled input box or a failed field check leaves the memo
    // unchanged.
    if (text.isEmpty()) return;
    // Text always goes at the end of the criterion, not at the cursor.
    MemoWhere->setPlainText(MemoWhere->toPlainText() + text);
}

// A current item that is no longer selected counts as no field, and then the empty string is
// returned.
QString TF_FiltroGlobal::selectedField() const {
    const QListWidgetItem* item = ListFieldWhere->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

namespace {

// A date criterion is a day, month and year written with the date separator
// and nothing else: a time would be dropped by the condition (it compares
// days), and other separators are not the style the message asks for.
bool isPlainDate(const QString& value) {
    // The separator is escaped because it may be a regular-expression character such as '.'. With
    // '/', "5/3/2024" matches, while "05/03/24" and "05/03/2024 10:00" do not.
    const QString sep = QRegularExpression::escape(QString(vx::db::FormatSettings::current().dateSeparator));
    const QRegularExpression pattern(QStringLiteral("^\\s*\\d{1,2}") + sep + QStringLiteral("\\d{1,2}") + sep +
                                     QStringLiteral("\\d{4}\\s*$"));
    return pattern.match(value).hasMatch();
}

}  // namespace

// The type comes from the query field of the selected name; with no query or no such field the
// value is treated as text.
QString TF_FiltroGlobal::formatValue(const QString& value) const {
    const vx::db::Field* f = MTable ? MTable->findField(selectedField()) : nullptr;
    const vx::db::FieldType type = f ? f->dataType() : vx::db::FieldType::String;
    if (type == vx::db::FieldType::String) return stringLiteral(value);
    // A date must pass both the pattern and parsing; it is then rewritten day, month, year with
    // the current separator inside TO_DATE. A failure shows the message and throws EAbort, so the
    // operator appends nothing.
    if (type == vx::db::FieldType::DateTime) {
        vx::db::DateTime d;
        if (!isPlainDate(value) || !vx::db::parseDate(value, d)) {
            app().message(MessageKind::Error, Buttons::Ok,
                          QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
            throw vx::EAbort();
        }
        const QChar sep = vx::db::FormatSettings::current().dateSeparator;
        const QString text = vx::db::formatDateWith(d, QStringLiteral("dd") + sep + QStringLiteral("mm") + sep + QStringLiteral("yyyy"));
        return QStringLiteral("TO_DATE('") + text + QStringLiteral("', 'DD-MM-YYYY')");
    }
    // A plain number such as -3.25 or " 42 " goes in unquoted and trimmed; anything else, such as
    // "1,5" or "12a", becomes a string literal.
    static const QRegularExpression plainNumber(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QString trimmed = value.trimmed();
    return plainNumber.match(trimmed).hasMatch() ? trimmed : stringLiteral(value);
}

QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador) {
    // The value is asked for before the field is checked; a cancelled box yields an empty value.
    const QString value = app().dialogs().inputBox(titulo, QString(), QString()).value_or(QString());
    const QString field = selectedField();
    if (field.isEmpty()) {
        app().message(MessageKind::Error, Buttons::Ok, QStringLiteral("Selecione um campo disponível!"));
        return {};
    }
    if (value.isEmpty()) return {};
    // For field NOME, operator = and value Ana this yields  "NOME" = 'Ana' with a leading space,
    // so appended pieces stay apart.
    return QLatin1Char(' ') + quotedName(field) + QLatin1Char(' ') + operador.trimmed() + QLatin1Char(' ') +
           formatValue(value);
}

QString TF_FiltroGlobal::ExpressaoLike(int opcao) {
    const QString field = selectedField();
    // Unlike the comparison buttons, a missing field here throws rather than showing a message.
    if (field.isEmpty()) throw vx::Exception(QStringLiteral("Nenhum campo foi selecionado !"));
    static const QString captions[] = {QStringLiteral("Iniciado por"), QStringLiteral("Contendo"),
                                       QStringLiteral("Finalizado por")};
    // The clamp keeps the caption index inside the three entries; the pattern below treats every
    // value other than 1 and 2 as ends-with.
    const QString caption = captions[std::clamp(opcao, 1, 3) - 1];
    QString value = app().dialogs().inputBox(caption, QString(), QString()).value_or(QString());
    if (value.isEmpty()) return {};
    value = value.trimmed();
    value.replace(QLatin1Char('\''), QStringLiteral("''"));
    // The user's value is trimmed and its quotes doubled; with option 2 and "ana" the result is
    // "NOME" like '%ana%'.
    const QString pattern = opcao == 1 ? value + QLatin1Char('%')
                            : opcao == 2 ? QLatin1Char('%') + value + QLatin1Char('%')
                                         : QLatin1Char('%') + value;
    return QLatin1Char(' ') + quotedName(field) + QStringLiteral(" like '") + pattern + QLatin1Char('\'');
}

void TF_FiltroGlobal::SpeedButton12Click() {
    const QString field = selectedField();
    if (field.isEmpty()) {
        app().message(MessageKind::Error, Buttons::Ok, QStringLiteral("Selecione um campo disponível!"));
        return;
    }
    // Each bound goes through formatValue, so a cancelled box becomes '' for text and number
    // fields, and fails the date check for a date field, which throws before anything is appended.
    const QString first =
        formatValue(app().dialogs().inputBox(QStringLiteral("Valor Inicial"), QString(), QString()).value_or(QString()));
    const QString second =
        formatValue(app().dialogs().inputBox(QStringLiteral("Valor Final"), QString(), QString()).value_or(QString()));
    append(QLatin1Char(' ') + quotedName(field) + QStringLiteral(" BETWEEN ") + first + QStringLiteral(" AND ") + second);
}

void TF_FiltroGlobal::SpeedButton1Click() { MemoWhere->clear(); }
// StrWhere is the criterion as it stood when Filtro opened the dialog.
void TF_FiltroGlobal::SpeedButton2Click() { MemoWhere->setPlainText(StrWhere); }

void TF_FiltroGlobal::B_adicionaClick() {
    QListWidgetItem* item = ListFieldOrder->currentItem();
    if (!item || !item->isSelected()) return;
    // The chosen entry carries a " desc" suffix when Decrescente is checked, and the field leaves
    // the available list, so it cannot be chosen twice.
    ListFieldOrderSelect->addItem(item->text() + (ckDesc->isChecked() ? QStringLiteral(" desc") : QString()));
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
}

void TF_FiltroGlobal::B_RemoveClick() {
    QListWidgetItem* item = ListFieldOrderSelect->currentItem();
    if (!item || !item->isSelected()) return;
    QString name = item->text();
    // Five characters is the length of " desc"; the bare name goes back to the available list.
    if (name.endsWith(QStringLiteral(" desc"))) name.chop(5);
    ListFieldOrder->addItem(name);
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
}

// --- comma text ---------------------------------------------------------------------

QString TF_FiltroGlobal::commaText(const QStringList& entries) {
    // An entry that is empty or holds a blank, control character, comma or double quote is quoted
    // with inner quotes doubled; the list NOME, DATA desc becomes NOME,"DATA desc".
    QStringList out;
    for (const QString& e : entries) {
        bool quote = e.isEmpty();
        for (const QChar c : e)
            if (c.unicode() <= 32 || c == QLatin1Char(',') || c == QLatin1Char('"')) quote = true;
        if (!quote) {
            out << e;
            continue;
        }
        QString q = e;
        q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        out << QLatin1Char('"') + q + QLatin1Char('"');
    }
    return out.join(QLatin1Char(','));
}

// Reverses commaText: NOME,"DATA desc" gives NOME and DATA desc. An unquoted entry ends at a comma
// or a blank, so blanks also separate entries, and empty text gives an empty list.
QStringList TF_FiltroGlobal::fromCommaText(const QString& text) {
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto blank = [&](qsizetype k) { return k < n && text[k].unicode() <= 32; };
    while (blank(i)) ++i;
    while (i < n) {
        QString entry;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text[i++];
            }
        } else {
            while (i < n && text[i] != QLatin1Char(',') && !blank(i)) entry += text[i++];
        }
        out << entry;
        while (blank(i)) ++i;
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            while (blank(i)) ++i;
        }
    }
    return out;
}

QString TF_FiltroGlobal::orderCommaText() const {
    QStringList entries;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i) entries << ListFieldOrderSelect->item(i)->text();
    return commaText(entries);
}

void TF_FiltroGlobal::setOrderCommaText(const QString& text) {
    ListFieldOrderSelect->clear();
    ListFieldOrderSelect->addItems(fromCommaText(text));
}

// Entries with a space come out of the comma text quoted whole; the loop moves each closing quote
// before a case-insensitive " desc", so NOME,"DATA desc" becomes NOME,"DATA" desc. Names without
// spaces stay unquoted.
QString TF_FiltroGlobal::orderClause() const {
    QString o = orderCommaText().trimmed();
    for (;;) {
        const qsizetype at = o.toLower().indexOf(QStringLiteral(" desc\""));
        if (at < 0) break;
        o.remove(at + 5, 1);
        o.insert(at, QLatin1Char('"'));
    }
    return o;
}

// --- the operation ----------------------------------------------------------------------

QString TF_FiltroGlobal::Filtro(vx::db::Query* MainTable, bool Oculto) {
    // MainTable must not be null: it is used at once and by B_OKClick through MTable.
    MTable = MainTable;
    ParametersValues.clear();
    // Each parameter is kept as a value, name, type row; B_OKClick binds these rows to the check
    // query, and the caller reapplies them to its own query.
    ParametersCount = MTable->params().count();
    for (int i = 0; i < ParametersCount; ++i) {
        const vx::db::Param& p = MTable->params()[i];
        ParametersValues.push_back({p.value(), vx::db::Variant(p.name()),
                                    vx::db::Variant(static_cast<int>(p.dataType()))});
    }
    ListFieldWhere->clear();
    ListFieldOrder->clear();
    QStringList chosen;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i) chosen << ListFieldOrderSelect->item(i)->text();
    for (const QString& name : MTable->fieldNames()) {
        ListFieldWhere->addItem(name);
        // Fields already chosen for the order, plain or with " desc", stay off the available sort
        // list.
        if (!chosen.contains(name) && !chosen.contains(name + QStringLiteral(" desc"))) ListFieldOrder->addItem(name);
    }
    StrWhere = MemoWhere->toPlainText();
    fitFieldLists();
    // Hidden mode builds and checks the statement without showing the dialog; a failing check
    // throws out of Filtro.
    if (Oculto) {
        B_OKClick();
        return ResultCommand;
    }
    // A cancelled dialog returns the query's current text, which the caller treats as no change.
    return exec() == QDialog::Accepted ? ResultCommand : MTable->sqlText();
}

void TF_FiltroGlobal::fitFieldLists() {
    const QFontMetrics metrics(ListFieldWhere->font());
    int widest = 0;
    for (const QString& name : MTable->fieldNames())
        widest = std::max(widest, metrics.horizontalAdvance(name + QStringLiteral(" desc")));
    for (QListWidget* list : {ListFieldWhere, ListFieldOrder, ListFieldOrderSelect}) {
        // The item's own margins, the frame, and room for a vertical scroll bar.
        const int margins = 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 8;
        list->setMinimumWidth(widest + margins + 2 * list->frameWidth() +
                              list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list));
    }
    // The layouts measure the wider lists now, not at the next event.
    for (QWidget* w : {static_cast<QWidget*>(TabSheet1), static_cast<QWidget*>(TabSheet2), static_cast<QWidget*>(this)})
        w->layout()->invalidate();
    // The width grows beyond 477 only when the lists need it; the height stays fixed at 348.
    setFixedSize(std::max(477, minimumSizeHint().width()), 348);
}

void TF_FiltroGlobal::B_OKClick() {
    const QString m = MemoWhere->toPlainText();
    const QString e = CONDICAO_EXTRA;
    QString c;
    // The typed criterion and the extra condition are each parenthesised and ANDed: "NOME" = 'Ana'
    // with ATIVO = 1 gives ("NOME" = 'Ana') AND (ATIVO = 1); either one alone is used by itself.
    if (!m.trimmed().isEmpty() && !e.trimmed().isEmpty()) c = QLatin1Char('(') + m + QStringLiteral(") AND (") + e + QLatin1Char(')');
    else if (!m.trimmed().isEmpty()) c = QLatin1Char('(') + m + QLatin1Char(')');
    else if (!e.trimmed().isEmpty()) c = QLatin1Char('(') + e + QLatin1Char(')');
    // The order starts with the marker OnCliqueTitulo searches for, so a later title click
    // replaces this sort.
    const QString order = ListFieldOrderSelect->count() > 0
                              ? QStringLiteral("/* Clausula ORDER BY */") + QStringLiteral(" order by ") + orderClause()
                              : QString();
    const QString base = QStringLiteral("SELECT * FROM ( ") + SQL_MAINTABLE + QStringLiteral(") X");
    // The check statement adds 1 = 0, so the server parses and binds it but returns no rows.
    const QString check = base + (c.isEmpty() ? QStringLiteral(" where 1 = 0")
                                              : QStringLiteral(" where ") + c.trimmed() + QStringLiteral(" and 1 = 0")) +
                          order;
    ResultCommand = base + (c.isEmpty() ? QString() : QStringLiteral(" where ") + c.trimmed()) + order;
    try {
        Query1->close();
        Query1->setSQLText(check);
        for (int i = 0; i < ParametersCount; ++i) {
            const auto& row = ParametersValues[static_cast<std::size_t>(i)];
            // Parameters are matched by name, and saved ones the new text no longer uses are
            // skipped.
            if (vx::db::Param* p = Query1->params().findParam(row[1].toString())) {
                p->setValue(row[0]);
                p->setDataType(static_cast<vx::db::FieldType>(row[2].toInt()));
            }
        }
        Query1->open();
        Query1->close();
    } catch (const vx::Exception& ex) {
        app().message(MessageKind::Error, Buttons::Ok,
                      QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r") +
                          ex.message());
        // accept is not reached, so a visible dialog stays open for the criterion to be corrected.
        throw vx::EAbort();
    }
    accept();
}

void TF_FiltroGlobal::B_CancelaClick() { reject(); }

}  // namespace vx::framework
