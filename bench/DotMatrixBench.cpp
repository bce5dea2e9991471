// Dot-matrix printing of a batch of freight bills: the print component
// composing 10,000 forms of 40 items (given in layout order, not in print
// order) and producing their ESC/P bytes, against a bare loop that writes the
// same bytes from items already sorted, placed and converted. The difference
// is the component's own work: composition, sorting, right alignment, style
// tracking and PC850 conversion.

#include "platform/dotmatrix/EscpWriter.h"
#include "platform/dotmatrix/Pc850.h"
#include "platform/dotmatrix/TRDprint.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLocale>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace vx::dotmatrix;

// One page per bill, and the number behind the bills/s counter.
constexpr int kBills = 10000;

// One form: line, column, right-aligned, style, and which text it prints.
struct FormItem {
    int line;
    int column;
    bool right;
    Style style;
    // Index into the bill's texts; items may share one, as index 12 is used twice.
    int text;
};

// A freight-bill-like form (48 lines, 140 columns at 17 cpi): blocks of
// parties, cargo, amounts, carrier and remarks; the remarks come last.
const std::vector<FormItem> kForm = {
    {6, 86, false, P10, 0},    {8, 83, false, P10, 1},    {8, 90, false, P10, 2},    {8, 97, false, P10, 3},
    {10, 11, false, P10, 4},   {12, 11, false, P10, 5},   {13, 11, false, P10, 6},   {13, 76, false, P10, 7},
    {14, 11, false, P10, 8},   {15, 11, false, P10, 9},   {17, 11, false, P10, 10},  {19, 11, false, P10, 11},
    {20, 11, false, P10, 12},  {20, 76, false, P10, 13},  {21, 11, false, P10, 14},  {22, 11, false, P10, 15},
    {24, 12, false, P10, 16},  {24, 63, false, P10, 12},  {28, 1, false, P17, 17},   {28, 29, false, P10, 18},
    {28, 42, false, P10, 19},  {28, 71, true, P10, 20},   {28, 86, false, P10, 21},  {28, 130, true, P10, 22},
    {32, 16, true, P17, 23},   {32, 35, true, P10, 24},   {32, 47, true, P17, 25},   {32, 58, true, P17, 26},
    {32, 76, true, P17, 27},   {32, 94, true, P10, 28},   {32, 110, true, P10, 29},  {32, 119, true, P10, 30},
    {32, 130, true, P10, 31},  {36, 10, false, P10, 32},  {36, 78, false, P10, 33},  {37, 10, false, P10, 34},
    {38, 10, false, P10, 35},  {38, 78, false, P10, 36},  {39, 10, false, P10, 37},  {34, 82, false, P17, 38},
};

// One more than the largest text index in kForm (38).
constexpr int kTexts = 39;

// The texts of every bill; bill-specific ones vary, the rest are shared.
std::vector<std::array<QString, kTexts>> makeBills() {
    const std::array<QString, kTexts> common = {
        QStringLiteral("5.352"), QString(), QString(), QStringLiteral("2024"),
        QString(), QStringLiteral("Rodovia BR-163, km 12"), QStringLiteral("Sorriso"), QStringLiteral("MT"),
        QStringLiteral("12.345.678/0001-90"), QStringLiteral("13.123.456-7"),
        QStringLiteral("Cooperativa Agroindustrial São João"), QStringLiteral("Avenida das Indústrias, 1500"),
        QStringLiteral("Rondonópolis"), QStringLiteral("MT"), QStringLiteral("98.765.432/0001-10"),
        QStringLiteral("13.987.654-3"), QStringLiteral("X"), QStringLiteral("Grãos a granel"), QStringLiteral("1"),
        QStringLiteral("Granel"), QString(), QStringLiteral("0"), QString(), QString(), QString(),
        QStringLiteral("0,00"), QStringLiteral("35,00"), QStringLiteral("0,00"), QString(), QString(),
        QStringLiteral("12,0"), QString(), QStringLiteral("Transportes Água Clara Ltda"),
        QStringLiteral("José da Conceição"), QStringLiteral("Rua Paraná, 321"), QStringLiteral("Cuiabá"),
        QStringLiteral("QAB-1C23"), QStringLiteral("11.222.333/0001-44"),
        QStringLiteral("Carga lonada; entregar até às 18h.")};
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // Two decimals with the Brazilian decimal comma and no group separator: 1239.5 becomes
    // "1239,50".
    auto money = [&](double value) { return brazil.toString(value, 'f', 2).remove(brazil.groupSeparator()); };
    // Every bill starts as a copy of the common texts, then has its varying fields overwritten.
    std::vector<std::array<QString, kTexts>> bills(kBills, common);
    for (int b = 0; b < kBills; ++b) {
        auto& t = bills[static_cast<std::size_t>(b)];
        // Texts read from the database are strings of their own, not literals.
        for (QString& text : t)
            if (!text.isNull()) text = QString(text.constData(), text.size());
        // Day and month as two digits: bill 40 gets day 13 and month "05".
        t[1] = QStringLiteral("%1").arg(1 + b % 28, 2, 10, QLatin1Char('0'));
        t[2] = QStringLiteral("%1").arg(1 + b % 12, 2, 10, QLatin1Char('0'));
        t[4] = QStringLiteral("Fazenda Boa Esperança %1").arg(b);
        t[20] = money(32000 + b % 997);
        // Zero-padded to six digits: bill 0 gets "000001".
        t[21] = QStringLiteral("%1").arg(b + 1, 6, 10, QLatin1Char('0'));
        t[22] = money(150000 + b * 3.17);
        t[23] = money(1234.5 + b % 300);
        t[24] = money(4800 + b % 500);
        t[28] = money(4835 + b % 500);
        t[29] = money(4835 + b % 500);
        t[31] = money(580.2 + b % 60);
    }
    return bills;
}

const std::vector<std::array<QString, kTexts>>& bills() {
    // main's byte comparison calls this first, so the 10,000 bills are built before any timing.
    static const auto data = makeBills();
    return data;
}

// The printer output of the benchmark: keeps the bytes.
class KeepBytes final : public PrinterOutput {
public:
    // Holds a reference: the caller's QByteArray must outlive this output.
    explicit KeepBytes(QByteArray& bytes) : bytes_(bytes) {}
    // Assigns rather than appends, so bytes ends up holding the last job sent; the destination is
    // ignored.
    void send(const QByteArray& job, const PrintDestination&) override { bytes_ = job; }

private:
    QByteArray& bytes_;
};

// Drives the print component as an application would: 48 lines by 140 columns at 17 cpi, no
// preview, one page per bill, and bytes is returned after Fechar.
QByteArray printWithComponent() {
    QByteArray bytes;
    TRDprint rd;
    rd.TamanhoQteLPP = LinesPerInch::Seis;
    rd.FonteTamanhoPadrao = FontSize::S17cpp;
    rd.TamanhoQteLinhas = 48;
    rd.TamanhoQteColunas = 140;
    rd.OpcoesPreview.Preview = false;
    rd.setPrinterOutput(std::make_unique<KeepBytes>(bytes));
    rd.Abrir();
    bool first = true;
    for (const auto& texts : bills()) {
        // A new page comes before every bill but the first, so no page is started ahead of bill 0.
        if (!first) rd.Novapagina();
        first = false;
        for (const FormItem& item : kForm) {
            const QString& text = texts[static_cast<std::size_t>(item.text)];
            if (item.right) rd.ImpD(item.line, item.column, text, item.style);
            else rd.ImpF(item.line, item.column, text, item.style);
        }
    }
    rd.Fechar();
    return bytes;
}

// What the bare loop starts from: each page's items sorted, placed, in Latin-1.
struct RawItem {
    int line;
    // Written as two bytes, low byte first, in printWithBareLoop.
    int position;  // 1/60 inch
    bool condensed;
    QByteArray latin1;
};

// The freight form of the benchmark: 48 lines of 140 columns at 17 cpi.
PageSetup formSetup() {
    PageSetup setup;
    setup.lines = 48;
    setup.columns = 140;
    setup.defaultSize = FontSize::S17cpp;
    return setup;
}

// Every bill on a page of its own, straight through the page composer.
PageModel composeBills(const PageSetup& setup) {
    // The same placements as printWithComponent, but straight into JobComposer, so
    // BM_Part_ComposeOnly times composition without the component or the output.
    JobComposer composer(setup, QString());
    bool first = true;
    for (const auto& texts : bills()) {
        if (!first) composer.newPage();
        first = false;
        for (const FormItem& item : kForm) {
            const QString& text = texts[static_cast<std::size_t>(item.text)];
            if (item.right) composer.placeRightAligned(item.line, item.column, text, item.style);
            else composer.place(item.line, item.column, text, item.style);
        }
    }
    return std::move(composer).finish();
}

struct RawJob {
    std::string header;
    std::vector<std::vector<RawItem>> pages;
    // Indexed by the Latin-1 byte, so the bare loop converts each character with a single lookup.
    std::array<char, 256> pc850{};  // Latin-1 to PC850
};

const RawJob& rawJob() {
    // Built once from the component's own composer, so the items are already in print order and
    // placed; only writing the bytes is left to the bare loop.
    static const RawJob job = [] {
        RawJob raw;
        const PageSetup setup = formSetup();
        const PageModel model = composeBills(setup);
        // The explicit length 19 keeps the embedded NUL bytes, which a plain const char*
        // constructor would stop at; one more byte is appended after it.
        raw.header = std::string("\x1B@\x1B(t\x03\x00\x01\x03\x00\x1Bt\x01\x1B" "6\x1B" "2\x1B" "C", 19) + char(48);
        for (const Page& page : model.pages) {
            std::vector<RawItem> items;
            for (const PlacedItem& item : page.items)
                items.push_back({item.line, escpColumnPosition(item.column, setup), item.style == P17,
                                 item.text.toLatin1()});
            raw.pages.push_back(std::move(items));
        }
        // The PC850 byte for each of the 256 Latin-1 code points.
        for (int c = 0; c < 256; ++c) raw.pc850[static_cast<std::size_t>(c)] = toPc850(QString(QChar(c))).at(0);
        return raw;
    }();
    return job;
}

std::string printWithBareLoop() {
    const RawJob& job = rawJob();
    std::string out;
    out.reserve(job.pages.size() * 1200);
    out += job.header;
    // Before the first item of the job, the full 13-byte style block is written once; after that,
    // only a single switch byte is written when the condensed setting changes.
    bool known = false;
    bool condensed = false;
    for (const auto& page : job.pages) {
        // Reset for each page: line breaks are written until the item's line is reached, so items
        // on the same line add none.
        int line = 1;
        for (const RawItem& item : page) {
            for (; line < item.line; ++line) out += "\r\n";
            out += "\x1B$";
            // Low byte, then high: position 300 is written as 0x2C, then 0x01.
            out += static_cast<char>(item.position & 0xFF);
            out += static_cast<char>(item.position >> 8);
            if (!known) {
                // The length 13 is given explicitly because the literals contain NUL bytes.
                out.append(item.condensed ? "\x1BP\x0F\x1BW\x00\x1B" "F\x1B" "5\x1B-\x00"
                                          : "\x1BP\x12\x1BW\x00\x1B" "F\x1B" "5\x1B-\x00",
                           13);
                known = true;
            } else if (item.condensed != condensed) {
                out += item.condensed ? '\x0F' : '\x12';
            }
            // The condensed state carries across pages, and known is never reset, so later pages
            // write only switch bytes.
            condensed = item.condensed;
            for (const char c : item.latin1) out += job.pc850[static_cast<unsigned char>(c)];
        }
        // One form-feed byte ends every page, the last one included.
        out += '\x0C';
    }
    return out;
}

void BM_Component_ComposeAndEscp(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(printWithComponent().size());
    // A rate: kBills times the iterations, over the measured time.
    state.counters["bills/s"] = benchmark::Counter(static_cast<double>(kBills) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

void BM_BareLoop_SameBytes(benchmark::State& state) {
    // Builds the raw job before timing, so only the byte writing is measured.
    rawJob();
    for (auto _ : state) benchmark::DoNotOptimize(printWithBareLoop().size());
    state.counters["bills/s"] = benchmark::Counter(static_cast<double>(kBills) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

// Where the component's time goes: composing the page model alone, and
// writing the bytes of a composed model alone.
void BM_Part_ComposeOnly(benchmark::State& state) {
    const PageSetup setup = formSetup();
    for (auto _ : state) benchmark::DoNotOptimize(composeBills(setup).pages.size());
}

void BM_Part_EscpOnly(benchmark::State& state) {
    // Composed once outside the loop, so only escpBytes is timed.
    const PageModel model = composeBills(formSetup());
    for (auto _ : state) benchmark::DoNotOptimize(escpBytes(model).size());
}

BENCHMARK(BM_Component_ComposeAndEscp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoop_SameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Part_ComposeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Part_EscpOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Both sides must write the same bytes, or the comparison means nothing.
    const QByteArray ours = printWithComponent();
    const std::string bare = printWithBareLoop();
    // Compares the sizes first, so memcmp never reads past the shorter buffer.
    if (ours.size() != static_cast<qsizetype>(bare.size()) || std::memcmp(ours.constData(), bare.data(), bare.size()) != 0) {
        std::fprintf(stderr, "the bare loop does not write the component's bytes (%lld vs %zu bytes)\n",
                     static_cast<long long>(ours.size()), bare.size());
        return 1;
    }
    std::printf("job: %d bills, %lld bytes of ESC/P\n", kBills, static_cast<long long>(ours.size()));
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto time = [&](const char* name) { return reporter.time(name); };
    const double component = time("BM_Component_ComposeAndEscp");
    const double bareLoop = time("BM_BareLoop_SameBytes");
    if (component > 0) {
        // For example, composing at 60 ms and writing at 30 ms out of a 100 ms component run print
        // 60% and 30%; the two shares need not add up to 100.
        std::printf("share of the component's time: composing %.0f%%, writing ESC/P %.0f%%\n",
                    100 * time("BM_Part_ComposeOnly") / component, 100 * time("BM_Part_EscpOnly") / component);
    }
    // Above 1 means the component takes that many times as long as the bare loop; it is printed
    // only when the bare loop's time is positive.
    if (bareLoop > 0) std::printf("RATIO dotmatrix_escp %.3f\n", component / bareLoop);
    benchmark::Shutdown();
    return 0;
}
