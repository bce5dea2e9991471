/*
 * Prints freight bills without a user. runBatchPrint loads the host screen's list for one company
 * over every situation and a wide date range, selects the bills the options name, and writes
 * bills.tsv. That table holds every list field plus the rural property columns. It then points the
 * print component at a job file or a chosen printer, calls the layout's exported entry, and saves
 * what was composed as items.tsv, preview.pdf and, when needed, job.prn. Errors go to stderr with
 * code 1, and the paths of the files that exist go to stdout.
 */
#include "host/BatchPrint.h"

#include "host/FreightQueries.h"
#include "host/HostFretesScreen.h"
#include "host/PrintExports.h"
#include "platform/Exception.h"
#include "platform/db/Tsv.h"
#include "platform/dotmatrix/EscpWriter.h"
#include "platform/dotmatrix/ItemsTsv.h"
#include "platform/dotmatrix/PdfExport.h"
#include "platform/dotmatrix/PrinterChoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace vx::host {

namespace {

// Types for the table's second header line; every type not listed here is written as "string".
QString typeName(vx::db::FieldType t) {
    switch (t) {
    case vx::db::FieldType::Float:
    case vx::db::FieldType::Integer:
    case vx::db::FieldType::Currency: return QStringLiteral("number");
    case vx::db::FieldType::Date: return QStringLiteral("date");
    case vx::db::FieldType::DateTime: return QStringLiteral("datetime");
    default: return QStringLiteral("string");
    }
}

// The same five fields, in the same order, that fillFromProperty reads for a rural party.
const char* const kPropertyFields[] = {"PROPRIEDADE", "CIDADE", "UF", "CPF", "INSCRICAO"};

// A field of bills.tsv: a null is written \N, so that a reader tells it from
// an empty text (a null typed address falls back to the entity's, an empty one does not).
QString cell(const vx::db::Field& field) {
    return field.isNull() ? QStringLiteral("\\N") : vx::db::tsvCell(field.asString());
}

// The property columns of one party, as the host's own property query gives
// them; null (\N) for a party that is not rural or a property not found.
QStringList propertyColumns(vx::db::Query& property, const vx::db::Query& bills, const char* flag, const char* id) {
    QStringList out;
    // A party is rural only when its flag is exactly 1, the same rule senderBlock and
    // recipientBlock apply.
    const bool rural = bills.fieldByName(QLatin1String(flag)).asFloat() == 1;
    if (rural) {
        // One query serves both parties and every bill, so it is closed and reopened for each
        // rural party; a party that is not rural skips it and gets \N columns.
        property.close();
        property.paramByName(QStringLiteral("Propriedade")).setAsFloat(bills.fieldByName(QLatin1String(id)).asFloat());
        property.open();
    }
    for (const char* f : kPropertyFields)
        out << (rural && !property.isEmpty() ? cell(property.fieldByName(QLatin1String(f))) : QStringLiteral("\\N"));
    return out;
}

// bills.tsv: names, types, then one line per selected bill in print order.
QByteArray billsTable(HostFretesScreen& screen, const QString& alias) {
    vx::db::Query& q = *screen.Q_Fretes;
    // A separate query with the host's property SQL on the same alias, so the screen's own
    // property query is left untouched.
    vx::db::Query property;
    property.setDatabaseName(alias);
    property.setSQL(ruralPropertyQuery());
    QStringList names, types;
    for (int i = 0; i < q.fieldCount(); ++i) {
        names << q.field(i).fieldName();
        types << typeName(q.field(i).dataType());
    }
    // Ten added columns: PR_REMETENTE_PROPRIEDADE … PR_REMETENTE_INSCRICAO, then the same five for
    // DESTINATARIO.
    for (const char* party : {"REMETENTE", "DESTINATARIO"})
        for (const char* f : kPropertyFields) {
            names << QStringLiteral("PR_%1_%2").arg(QLatin1String(party), QLatin1String(f));
            types << QStringLiteral("string");
        }
    QString out = names.join(QLatin1Char('\t')) + QLatin1Char('\n') + types.join(QLatin1Char('\t')) + QLatin1Char('\n');
    // Walks the same bookmark list that printSelectedBills walks, so data line n describes the
    // n-th printed bill.
    for (const vx::db::Bookmark b : screen.DBGrid1->selectedBookmarks()) {
        q.gotoBookmark(b);
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i) cells << cell(q.field(i));
        cells << propertyColumns(property, q, "PROPRIEDADE_RURAL_REMETENTE", "ID_PROPRIEDADE_REMETENTE");
        cells << propertyColumns(property, q, "PROPRIEDADE_RURAL_DESTINATARIO", "ID_PROPRIEDADE_DESTINATARIO");
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A short write or a failed flush also counts as a failure; the message carries the file's
    // error text.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        throw vx::Exception(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
}

// Bill numbers without decimals, e.g. 1234.0 gives "1234".
QString numberText(double n) { return QString::number(n, 'f', 0); }

// Selects the bills the options name; an empty string when they are all
// there, else what is wrong with the list.
QString selectBills(HostFretesScreen& screen, const HostOptions& options) {
    if (options.bills.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        screen.selectAll();
        return {};
    }
    std::vector<double> numbers;
    for (const QString& part : options.bills.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double n = part.trimmed().toDouble(&ok);
        // Parts are trimmed, and empty parts between commas are skipped: "3,,4" asks for 3 and 4,
        // while "12.5" or "x" stops the run with this message.
        if (!ok || n != static_cast<double>(static_cast<long long>(n)))
            return QStringLiteral("--bills: '%1' is not a bill number").arg(part.trimmed());
        numbers.push_back(n);
    }
    std::vector<double> missing;
    // True when every number was found; otherwise the absent numbers come back in missing.
    if (screen.selectBills(numbers, &missing)) return {};
    QStringList names;
    for (const double n : missing) names << numberText(n);
    // Example: missing {7} reads "bill 7 is not in the list…"; missing {7, 9} reads "bills 7, 9
    // are not in the list…".
    return QStringLiteral("%1 %2 %3 not in the list of company %4's bills (any situation, any date)")
        .arg(missing.size() == 1 ? QStringLiteral("bill") : QStringLiteral("bills"), names.join(QStringLiteral(", ")),
             missing.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"))
        .arg(options.company);
}

// The --out folder: made when missing, and taken away again when a failed run
// leaves it empty.
class OutFolder {
public:
    // Whether the folder existed is recorded before make runs, so the destructor knows whether
    // this run created it.
    explicit OutFolder(const QString& path) : path_(path), existed_(QFileInfo(path).isDir()) {}
    ~OutFolder() {
        // Removes only a folder this run created, after a failed run, and only while it is empty;
        // rmdir takes away just the last level, not parent folders that mkpath may have made.
        if (!existed_ && failed_ && QDir(path_).isEmpty()) QDir().rmdir(path_);
    }
    OutFolder(const OutFolder&) = delete;
    OutFolder& operator=(const OutFolder&) = delete;

    bool make() const { return QDir().mkpath(path_); }
    void setFailed(bool failed) { failed_ = failed; }
    QString filePath(const char* name) const { return QDir(path_).filePath(QLatin1String(name)); }

private:
    QString path_;
    bool existed_;
    // Starts as failed, so an early return or an exception escaping before setFailed also removes
    // a fresh empty folder.
    bool failed_ = true;
};

// Returns the code so callers can write return fail(...).
int fail(const QString& message, int code = 1) {
    std::fprintf(stderr, "vorex-host: %s\n", message.toLocal8Bit().constData());
    return code;
}

}  // namespace

int runBatchPrint(const HostOptions& options, const ModuleLoader& module) {
    const QString alias = QStringLiteral("Host_Base");
    HostFretesScreen screen(nullptr, alias, options.company);
    // Every bill of the company, whatever its situation and date.
    screen.cbPendentes->setChecked(true);
    screen.cbImpressos->setChecked(true);
    screen.cbCancelados->setChecked(true);
    screen.AdrockDateTimeEdit1->setDate(QDate(1900, 1, 1));
    screen.AdrockDateTimeEdit2->setDate(QDate(2100, 12, 31));
    // The list must be reloaded after the filters are set and before selectBills, which selects
    // from the loaded list.
    screen.AtualizaLista();
    // What is wrong with the request is said before anything is written.
    if (const QString wrong = selectBills(screen, options); !wrong.isEmpty()) return fail(wrong);
    // An empty --bills splits into no numbers and selects nothing, so it ends here with '' in the
    // message.
    if (screen.DBGrid1->selectedCount() == 0)
        return fail(QStringLiteral("no bill to print (company %1, --bills %2)")
                        .arg(options.company)
                        .arg(options.bills.isEmpty() ? QStringLiteral("''") : options.bills));

    OutFolder out(options.outDir);
    if (!out.make()) return fail(QStringLiteral("cannot create the folder %1").arg(options.outDir));
    int code = 0;
    try {
        // bills.tsv comes first; if it cannot be written, the outer catch ends the run before
        // printing.
        writeFile(out.filePath("bills.tsv"), billsTable(screen, alias));
        const QString job = out.filePath("job.prn");
        // The job file is removed first, so its presence afterwards shows that the print component
        // wrote it.
        QFile::remove(job);
        vx::dotmatrix::TRDprint& rd = *screen.RDprint1;
        rd.OpcoesPreview.Preview = false;
        rd.NumerodeCopias = 1;
        if (options.printer.isEmpty()) {
            rd.UsaGerenciadorImpr = false;  // the job file is the port
            rd.PortaComunicacao = job;
        } else {
            const vx::dotmatrix::PrintDestination to = vx::dotmatrix::destinationFor(rd.destination(), options.printer);
            rd.UsaGerenciadorImpr = to.useSpooler;
            rd.spoolerQueue = to.queue;
            rd.PortaComunicacao = to.port;
        }
        // The export takes the address of a variable that refers to the screen, so a local pointer
        // variable supplies one.
        TF_Fretes_CTRC* F_Fretes_CTRC = &screen;
        try {
            // Only a vx::Exception is caught here, so after such a failure the composed pages are
            // still saved below.
            printExport(module, options.printLayout)(&F_Fretes_CTRC);
        } catch (const vx::Exception& e) {
            code = fail(e.message());
        }
        // What was composed is kept also after a failure.
        if (const auto last = rd.lastJob()) {
            writeFile(out.filePath("items.tsv"), vx::dotmatrix::itemsTsv(*last));
            vx::dotmatrix::writePdf(*last, out.filePath("preview.pdf"));
            // job.prn is written from the composed job when a printer was named, or when the
            // component left no file at the job path; otherwise the component's own file stays.
            if (!options.printer.isEmpty() || !QFile::exists(job)) writeFile(job, vx::dotmatrix::escpBytes(*last));
        }
    } catch (const vx::Exception& e) {
        code = fail(e.message());
    }
    out.setFailed(code != 0);
    // Paths are listed in this fixed order, and only for files that exist.
    for (const char* f : {"items.tsv", "bills.tsv", "job.prn", "preview.pdf"})
        if (QFile::exists(out.filePath(f))) std::printf("%s\n", out.filePath(f).toLocal8Bit().constData());
    return code;
}

}  // namespace vx::host
