/*
 * Builds the freight-bill screen in code. It sets up the queries for the bill list, a rural
 * property and the company list, a dot-matrix printer component with preview on, a filter row, a
 * multi-select grid and two print buttons, and then loads the list once. selectAll and selectBills
 * choose grid rows by bookmark, selectBills by bill number, so bills can be selected from code
 * without clicks. The period hint follows the two date editors and is shown while the start date
 * is after the end date.
 */
#include "host/HostFretesScreen.h"

#include "host/FreightQueries.h"
#include "platform/ui/WindowPlacement.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace vx::host {

namespace {
// Only configures the query; opening it is left to the caller.
vx::db::Query* newHostQuery(QObject* owner, const QString& name, const QString& alias, const QStringList& lines) {
    auto* q = new vx::db::Query(owner);  // Qt parent ownership
    q->setObjectName(name);
    q->setDatabaseName(alias);
    q->setSQL(lines);
    return q;
}
}  // namespace

// The Qt::Window flag makes the screen its own top-level window even though it has a parent.
HostFretesScreen::HostFretesScreen(QWidget* parent, const QString& alias, int company) : TF_Fretes_CTRC(parent) {
    setObjectName(QStringLiteral("F_Fretes_CTRC"));
    setWindowTitle(QStringLiteral("Conhecimento de Transportes Rodoviário de Cargas"));
    setWindowFlag(Qt::Window, true);
    resize(960, 560);  // fits a 1024-pixel screen
    vx::ui::centreOnShow(*this, vx::ui::Placement::OwnerCentre);  // over the main window

    Q_Fretes = newHostQuery(this, QStringLiteral("Q_Fretes"), alias, freightListQuery());
    // Money in the user's form: two decimals, grouped thousands ("1.234,50").
    Q_Fretes->fieldDef(QStringLiteral("VALOR_TOTAL")).displayFormat = QStringLiteral("#,##0.00");
    DS_Fretes = new vx::ui::DataSource(this, Q_Fretes);  // Qt parent ownership
    DS_Fretes->setObjectName(QStringLiteral("DS_Fretes"));
    Q_PropriedadeRural = newHostQuery(this, QStringLiteral("Q_PropriedadeRural"), alias, ruralPropertyQuery());
    companies_ = newHostQuery(this, QStringLiteral("Q_Empresas"), alias,
                              {QStringLiteral("select codigo_empresa, razao_social from vorex_fis.empresa order by codigo_empresa")});

    RDprint1 = new vx::dotmatrix::TRDprint(this);  // Qt parent ownership
    RDprint1->setObjectName(QStringLiteral("RDprint1"));
    // Printer defaults: the printer kind, port LPT1 through the system print manager, preview with
    // an active print button, one copy, 6 lines per inch at 10 characters per inch, and a page of
    // 48 lines by 100 columns.
    RDprint1->Impressora = vx::dotmatrix::PrinterKind::Epson;
    RDprint1->PortaComunicacao = QStringLiteral("LPT1");
    RDprint1->UsaGerenciadorImpr = true;
    RDprint1->OpcoesPreview.Preview = true;
    RDprint1->OpcoesPreview.BotaoImprimir = vx::dotmatrix::PrintButton::Ativo;
    RDprint1->TitulodoRelatorio = QStringLiteral("Emissão dos Fretes");
    RDprint1->NumerodeCopias = 1;
    RDprint1->TamanhoQteLPP = vx::dotmatrix::LinesPerInch::Seis;
    RDprint1->FonteTamanhoPadrao = vx::dotmatrix::FontSize::S10cpp;
    RDprint1->TamanhoQteLinhas = 48;
    RDprint1->TamanhoQteColunas = 100;
    // The second printer component is left at its defaults.
    RDprint = new vx::dotmatrix::TRDprint(this);  // Qt parent ownership
    RDprint->setObjectName(QStringLiteral("RDprint"));

    auto* layout = new QVBoxLayout(this);  // Qt parent ownership
    auto* filter = new QGroupBox(QStringLiteral("Filtro"), this);  // Qt parent ownership
    auto* row = new QHBoxLayout(filter);  // Qt parent ownership
    cbPendentes = new QCheckBox(QStringLiteral("Pendentes"), filter);  // Qt parent ownership
    cbPendentes->setObjectName(QStringLiteral("cbPendentes"));
    cbPendentes->setChecked(true);
    cbImpressos = new QCheckBox(QStringLiteral("Impressos"), filter);  // Qt parent ownership
    cbImpressos->setObjectName(QStringLiteral("cbImpressos"));
    cbImpressos->setChecked(true);
    cbCancelados = new QCheckBox(QStringLiteral("Cancelados"), filter);  // Qt parent ownership
    cbCancelados->setObjectName(QStringLiteral("cbCancelados"));
    DBLookupComboBox1 = new vx::ui::DBLookupComboBox(filter);  // Qt parent ownership
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // The company query must be open before it becomes the combo's list; setKeyValue then selects
    // the company passed to the constructor.
    companies_->open();
    DBLookupComboBox1->setListSource(*companies_, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"));
    DBLookupComboBox1->setKeyValue(vx::db::Variant(company));
    // The start date is fixed and the end date is today.
    AdrockDateTimeEdit1 = new QDateEdit(QDate(2024, 1, 1), filter);  // Qt parent ownership
    AdrockDateTimeEdit1->setObjectName(QStringLiteral("AdrockDateTimeEdit1"));
    AdrockDateTimeEdit2 = new QDateEdit(QDate::currentDate(), filter);  // Qt parent ownership
    AdrockDateTimeEdit2->setObjectName(QStringLiteral("AdrockDateTimeEdit2"));
    for (QDateEdit* e : {AdrockDateTimeEdit1, AdrockDateTimeEdit2}) {
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
        // Each date change re-evaluates the inverted-period hint.
        connect(e, &QDateEdit::dateChanged, this, [this] { showPeriodHint(); });
    }
    // A long company name must not widen the screen past a small display.
    DBLookupComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DBLookupComboBox1->setMinimumContentsLength(18);
    auto* refresh = new QPushButton(QStringLiteral("&Atualizar"), filter);  // Qt parent ownership
    connect(refresh, &QPushButton::clicked, this, [this] { AtualizaLista(); });
    row->addWidget(cbPendentes);
    row->addWidget(cbImpressos);
    row->addWidget(cbCancelados);
    row->addWidget(new QLabel(QStringLiteral("Empresa:"), filter));  // Qt parent ownership
    row->addWidget(DBLookupComboBox1, 1);
    row->addWidget(new QLabel(QStringLiteral("Período:"), filter));  // Qt parent ownership
    row->addWidget(AdrockDateTimeEdit1);
    row->addWidget(new QLabel(QStringLiteral("a"), filter));  // Qt parent ownership
    row->addWidget(AdrockDateTimeEdit2);
    row->addWidget(refresh);
    layout->addWidget(filter);
    periodHint_ = new QLabel(QStringLiteral("O período está invertido: a data inicial é posterior à final, "
                                            "e a lista fica vazia."),
                             this);  // Qt parent ownership
    periodHint_->setObjectName(QStringLiteral("L_PeriodoInvertido"));
    periodHint_->setStyleSheet(QStringLiteral("color: #b00020;"));
    periodHint_->setVisible(false);
    layout->addWidget(periodHint_);

    DBGrid1 = new vx::ui::DBGrid(this);  // Qt parent ownership
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Multi-select lets selectBookmarks mark several bills at once.
    DBGrid1->setMultiSelect(true);
    DBGrid1->setDataSource(DS_Fretes);
    DBGrid1->setColumns({{QStringLiteral("NUMERO_CTRC"), QStringLiteral("CTRC"), 70},
                         {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 90},
                         {QStringLiteral("SITUACAO"), QStringLiteral("Sit."), 40},
                         {QStringLiteral("NOME_REMETENTE"), QStringLiteral("Remetente"), 260},
                         {QStringLiteral("NOME_DESTINATARIO"), QStringLiteral("Destinatário"), 260},
                         {QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 100}});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGrid1, 1);

    auto* buttons = new QHBoxLayout;  // owned by the layout it joins
    printCastelvo = new QPushButton(QStringLiteral("Imprimir CTRC (Castelvo)"), this);  // Qt parent ownership
    printCastelvo->setObjectName(QStringLiteral("B_ImprimeCastelvo"));
    printDunmora = new QPushButton(QStringLiteral("Imprimir CTRC (Dunmora)"), this);  // Qt parent ownership
    printDunmora->setObjectName(QStringLiteral("B_ImprimeDunmora"));
    buttons->addStretch(1);
    buttons->addWidget(printCastelvo);
    buttons->addWidget(printDunmora);
    layout->addLayout(buttons);

    // The first load runs last, once the filter widgets it reads exist.
    AtualizaLista();
}

HostFretesScreen::~HostFretesScreen() = default;

void HostFretesScreen::showPeriodHint() {
    // Equal dates count as a valid period; only a start after the end shows the hint.
    periodHint_->setVisible(AdrockDateTimeEdit1->date() > AdrockDateTimeEdit2->date());
}

bool HostFretesScreen::periodHintShown() const {
    // isHidden reports the label's own flag, so the answer holds even while the screen itself is
    // not shown.
    return !periodHint_->isHidden();
}

void HostFretesScreen::selectAll() {
    std::vector<vx::db::Bookmark> marks;
    // Collects the bookmark of every loaded record, so all rows end up selected.
    for (int r = 0; r < Q_Fretes->recordCount(); ++r) marks.push_back(Q_Fretes->bookmarkAt(r));
    DBGrid1->selectBookmarks(marks);
}

bool HostFretesScreen::selectBills(const std::vector<double>& numbers, std::vector<double>* missing) {
    // The column index is looked up once and reused for every row.
    const int field = Q_Fretes->fieldByName(QStringLiteral("NUMERO_CTRC")).index();
    std::vector<vx::db::Bookmark> marks;
    bool all = true;
    // Each number is compared with every row by exact equality, and every matching row is marked.
    // For example, with numbers {12, 99} and rows holding 12 twice but no 99, both 12 rows are
    // marked, 99 goes to missing, and the call returns false.
    for (double n : numbers) {
        bool found = false;
        for (int r = 0; r < Q_Fretes->recordCount(); ++r) {
            if (Q_Fretes->valueAt(r, field).toDouble() == n) {
                marks.push_back(Q_Fretes->bookmarkAt(r));
                found = true;
            }
        }
        if (!found) {
            all = false;
            // Without a missing list, the scan stops at the first number that is not found.
            if (!missing) return false;
            missing->push_back(n);
        }
    }
    // The grid selection changes only when every number was found; otherwise it stays as it was.
    if (!all) return false;
    DBGrid1->selectBookmarks(marks);
    return true;
}

}  // namespace vx::host
