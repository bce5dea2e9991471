/*
 * Lists the accounting inconsistencies stored in vorex_fis.inconsistencia_contabilizacao; one
 * query feeds both a read-only grid with a record-count footer and a printable report. The
 * constructor builds the query, grid, footer and report model, lays out the report, wires the
 * print button and then calls FormCreate. FormCreate opens the query and captures the company and
 * period for the report header. RelatorioBeforePrint copies those strings into the header labels
 * at print time; the destructor detaches the grid and the report model from the query.
 */
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "data/ModuleApplication.h"
#include "data/SharedRoutines.h"
#include "framework/DesignFont.h"
#include "platform/report/Fonts.h"
#include "platform/report/Output.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>

namespace vx::framework {

using vx::report::Band;
using vx::report::BandKind;
using vx::report::Element;
using vx::report::ElementKind;

namespace {

struct ColumnSpec {
    const char* name;
    const char* caption;
    const char* field;
    int width;  // 0: the rest
};

// Widths are grid pixels for the design font; the last entry's 0 leaves its width to the stretched
// last section.
constexpr ColumnSpec kColumns[] = {
    {"cxGrid1DBTableView1CODIGO_EMPRESA", "Empresa", "CODIGO_EMPRESA", 76},
    {"cxGrid1DBTableView1DATA", "Data", "DATA", 74},
    {"cxGrid1DBTableView1CHAVE", "Chave", "CHAVE", 69},
    {"cxGrid1DBTableView1ESPECIE", "Espécie", "ESPECIE", 126},
    {"cxGrid1DBTableView1DOCUMENTO", "Documento", "DOCUMENTO", 146},
    {"cxGrid1DBTableView1DESCRICAO", "Descrição", "DESCRICAO", 0},
};

// The printed columns: heading, field, left, width, right-aligned.
struct PrintedColumn {
    const char* heading;
    const char* field;
    double left, width;
    bool right;
};

// Left edges leave small gaps between columns; Documento ends at 282 + 90 = 372, just before the
// description memo at kMemoLeft.
constexpr PrintedColumn kPrinted[] = {
    {"Empresa", "CODIGO_EMPRESA", 0, 48, true}, {"Data", "DATA", 56, 64, false},
    {"Chave", "CHAVE", 126, 52, true},         {"Espécie", "ESPECIE", 186, 90, false},
    {"Documento", "DOCUMENTO", 282, 90, false},
};
constexpr double kMemoLeft = 380;

// Report fonts are Arial in points, independent of the grid's design font.
vx::report::FontSpec arial(double size, bool bold = false) {
    vx::report::FontSpec f;
    f.family = QStringLiteral("Arial");
    f.pointSize = size;
    f.bold = bold;
    return f;
}

// Returns the element so callers can adjust alignment or sizing after adding it.
Element& label(Band& band, const QString& name, const QString& caption, const QRectF& box,
               const vx::report::FontSpec& font) {
    Element& e = band.add(ElementKind::Label, name, box);
    e.caption = caption;
    e.font = font;
    return e;
}

// A 2-unit-high rule from the left edge across the given width.
void line(Band& band, const QString& name, double top, double width) {
    band.add(ElementKind::Line, name, QRectF(0, top, width, 2));
}

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner, Derived{}) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(885, 560);

    // The divider is added before the button, so Imprime follows a separator on the tool bar.
    ToolBar1->addDivider(QStringLiteral("ToolButton1"));
    B_Imprime = ToolBar1->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                    QStringLiteral("Imprimir o relatório"));

    Q_Inconsistencia = new vx::db::Query(this);  // Qt parent ownership
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->setDatabaseName(QStringLiteral("Data_Base"));
    // The grid shows descricao, the first 250 characters of descricao_erro, while the printed memo
    // reads the full DESCRICAO_ERRO.
    Q_Inconsistencia->setSQL({QStringLiteral("select i.*,"), QStringLiteral("substr(i.descricao_erro, 1, 250) descricao"),
                              QStringLiteral("from vorex_fis.inconsistencia_contabilizacao i"),
                              QStringLiteral("order by i.data,"), QStringLiteral("i.especie")});
    DS_Inconsistencia = new vx::ui::DataSource(this, Q_Inconsistencia);  // Qt parent ownership
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));

    cxGrid1 = new QWidget(this);  // Qt parent ownership
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto* gridColumn = new QVBoxLayout(cxGrid1);  // Qt parent ownership
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(0);
    cxGrid1DBTableView1 = new vx::ui::DBGrid(cxGrid1);  // Qt parent ownership
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setReadOnly(true);
    cxGrid1DBTableView1->setFont(designFont());  // the column widths are made for it
    std::vector<vx::ui::GridColumn> columns;
    for (const ColumnSpec& c : kColumns)
        columns.push_back({QLatin1String(c.field), QString::fromUtf8(c.caption), c.width, Qt::AlignCenter});
    cxGrid1DBTableView1->setColumns(std::move(columns));
    // Stretching the last section gives Descrição the remaining width, matching its 0 in the
    // table.
    cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1DBTableView1->setDataSource(DS_Inconsistencia);
    gridColumn->addWidget(cxGrid1DBTableView1, 1);

    auto* footer = new QWidget(cxGrid1);  // Qt parent ownership
    footer->setObjectName(QStringLiteral("cxGrid1DBTableView1FooterPanel"));
    auto* footerRow = new QHBoxLayout(footer);  // Qt parent ownership
    // The left margin equals the grid's frame width, so the total label starts flush with the
    // first column.
    footerRow->setContentsMargins(cxGrid1DBTableView1->frameWidth(), 2, 0, 2);
    cxGrid1DBTableView1Footer = new QLabel(footer);  // Qt parent ownership
    cxGrid1DBTableView1Footer->setObjectName(QStringLiteral("cxGrid1DBTableView1Footer"));
    cxGrid1DBTableView1Footer->setFixedWidth(kColumns[0].width);
    cxGrid1DBTableView1Footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footerRow->addWidget(cxGrid1DBTableView1Footer);
    footerRow->addStretch(1);
    gridColumn->addWidget(footer);
    // Keeps the total label exactly as wide as the Empresa column when the user resizes it, so the
    // right-aligned count stays under that column.
    connect(cxGrid1DBTableView1->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (section == 0) cxGrid1DBTableView1Footer->setFixedWidth(size);
            });
    clientLayout()->addWidget(cxGrid1, 1);

    Q_Relatorio = new vx::report::QueryModel(this, Q_Inconsistencia);  // Qt parent ownership
    Q_Relatorio->setObjectName(QStringLiteral("Q_Relatorio"));
    // Every model reset refreshes the total from the query's current state.
    connect(Q_Relatorio, &QAbstractItemModel::modelReset, this, [this] { updateFooter(); });
    // The report is built once, here; B_ImprimeClick dereferences Relatorio, so it must exist
    // before the button is wired.
    buildReport();

    vx::ui::connectGuarded(vx::data::moduleApplication(), B_Imprime, &QToolButton::clicked, this,
                           [this](bool) { B_ImprimeClick(); });
    FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The grid and the report model let go of the query before it goes.
    cxGrid1DBTableView1->setDataSource(nullptr);
    Q_Relatorio->setQuery(nullptr);
}

// Lays out a page header with title, company, period and column headings between two rules, a
// 17-unit detail band of field texts plus a memo, and a footer with a rule, name, print time and
// page number. Positions on the right are derived from the page's printable width, so they follow
// the margins.
void TF_ProcessarContabilizacaoInconsistencia::buildReport() {
    Relatorio = std::make_unique<vx::report::Report>();
    vx::report::Report& r = *Relatorio;
    r.name = QStringLiteral("Relatorio");
    r.title = QStringLiteral("Relação Inconsistências Contabilização");
    r.page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 19.05);
    r.printIfEmpty = true;
    r.setModel(Q_Relatorio);
    r.beforePrint = [this](vx::report::Report&, bool&) { RelatorioBeforePrint(); };
    const double width = r.page.printableWidthPx();

    Band& header = r.addBand(BandKind::PageHeader, QStringLiteral("ppHeaderBand1"), 92);
    Element& title = label(header, QStringLiteral("ppLabel1"), r.title, {0, 2, 300, 20}, arial(12, true));
    title.alignment = Qt::AlignRight;
    title.alignToBand = true;
    label(header, QStringLiteral("ppLabel2"), QStringLiteral("Empresa:"), {0, 30, 60, 16}, arial(9, true));
    label(header, QStringLiteral("pplbEmpresa"), QStringLiteral("-"), {64, 30, 400, 16}, arial(9));
    label(header, QStringLiteral("ppLabel3"), QStringLiteral("Período:"), {0, 48, 60, 16}, arial(9, true));
    label(header, QStringLiteral("pplbPeriodo"), QStringLiteral("-"), {64, 48, 400, 16}, arial(9));
    line(header, QStringLiteral("ppLine1"), 66, width);
    for (const PrintedColumn& c : kPrinted) {
        Element& h = label(header, QStringLiteral("ppLabel_") + QLatin1String(c.field), QString::fromUtf8(c.heading),
                           {c.left, 71, c.width, 14}, arial(8, true));
        h.autoSize = false;
        h.alignment = c.right ? Qt::AlignRight : Qt::AlignLeft;
    }
    Element& memoHeading = label(header, QStringLiteral("ppLabel_DESCRICAO_ERRO"), QStringLiteral("Descrição"),
                                 {kMemoLeft, 71, width - kMemoLeft, 14}, arial(8, true));
    memoHeading.autoSize = false;
    line(header, QStringLiteral("ppLine2"), 87, width);

    Band& detail = r.addBand(BandKind::Detail, QStringLiteral("ppDetailBand1"), 17);
    for (const PrintedColumn& c : kPrinted) {
        Element& t = detail.add(ElementKind::DBText, QStringLiteral("ppDBText_") + QLatin1String(c.field),
                                {c.left, 1, c.width, 14});
        t.fieldName = QLatin1String(c.field);
        t.font = arial(8);
        t.autoSize = false;
        t.alignment = c.right ? Qt::AlignRight : Qt::AlignLeft;
    }
    Element& memo = detail.add(ElementKind::Memo, QStringLiteral("ppDBMemo1"), {kMemoLeft, 1, width - kMemoLeft, 14});
    memo.fieldName = QStringLiteral("DESCRICAO_ERRO");
    memo.font = arial(8);

    Band& footer = r.addBand(BandKind::PageFooter, QStringLiteral("ppFooterBand1"), 30);
    line(footer, QStringLiteral("ppLine3"), 0, width);
    label(footer, QStringLiteral("ppLabel4"), QStringLiteral("Vorex - Sistemas Corporativos - RB"), {0, 9, 250, 14},
          arial(8));
    label(footer, QStringLiteral("ppLabel5"), QStringLiteral("Emissão:"), {300, 9, 50, 14}, arial(8));
    Element& printed = footer.add(ElementKind::SysData, QStringLiteral("ppSystemVariable1"), {352, 9, 120, 14});
    printed.sysData = vx::report::SysDataKind::DateTime;
    printed.font = arial(8);
    // Right-edge block: the Pag. label spans width-80 to width-50 and the right-aligned page
    // number spans width-45 to width; for example, on a 700-unit printable width the number covers
    // 655 to 700.
    Element& pageLabel = label(footer, QStringLiteral("ppLabel6"), QStringLiteral("Pag.:"), {width - 80, 9, 30, 14},
                               arial(8));
    pageLabel.autoSize = false;
    Element& page = footer.add(ElementKind::SysData, QStringLiteral("ppSystemVariable2"), {width - 45, 9, 45, 14});
    page.sysData = vx::report::SysDataKind::PageNumber;
    page.font = arial(8);
    page.alignment = Qt::AlignRight;
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    // Base setup runs first; then the query opens, and the footer is refreshed explicitly once the
    // period is set.
    TF_Single_Form5::FormCreate();
    Q_Inconsistencia->open();
    sEmpresaContabil = vx::data::GetNomeEmpresa(vx::data::GetEmpresa());
    // Both ends of the period are the day of creation, each read from the server.
    const QString from = vx::db::formatDate(vx::data::GetDataServidor(), false);
    const QString to = vx::db::formatDate(vx::data::GetDataServidor(), false);
    // Joined as date a date and printed after Período: in the report header.
    sPeriodoContabil = from + QStringLiteral(" a ") + to;
    updateFooter();
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow() { TF_Single_Form5::FormShow(); }

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    // Straight to the printer, without a preview; the user learns where it went.
    const vx::report::PrintDestination destination = vx::report::printToDefaultPrinter(*Relatorio);
    vx::data::moduleApplication().message(vx::ui::MessageKind::Information, vx::ui::Buttons::Ok,
                                          vx::report::printedMessage(destination));
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    // Header captions are set at print time from the values captured in FormCreate, since the
    // layout holds only - placeholders.
    Relatorio->element(QStringLiteral("pplbEmpresa"))->caption = sEmpresaContabil;
    Relatorio->element(QStringLiteral("pplbPeriodo"))->caption = sPeriodoContabil;
}

QString TF_ProcessarContabilizacaoInconsistencia::totalText(int count) {
    // There is no space after the colon, and the digits follow the default locale; for example,
    // 1234 gives Total:1,234 under an English locale.
    return QStringLiteral("Total:") + QLocale().toString(count);
}

void TF_ProcessarContabilizacaoInconsistencia::updateFooter() {
    // A closed query counts as 0 instead of being asked for its record count.
    const int count = Q_Inconsistencia->active() ? Q_Inconsistencia->recordCount() : 0;
    cxGrid1DBTableView1Footer->setText(totalText(count));
}

}  // namespace vx::framework
