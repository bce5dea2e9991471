#include "host/BatchPrint.h"

#include "host/FreightQueries.h"
#include "host/HostFretesScreen.h"
#include "host/PrintExports.h"
#include "platform/Exception.h"
#include "platform/db/Tsv.h"
#include "platform/dotmatrix/ItemsTsv.h"
#include "platform/dotmatrix/PdfExport.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace vx::host {

namespace {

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

const char* const kPropertyFields[] = {"PROPRIEDADE", "CIDADE", "UF", "CPF", "INSCRICAO"};

// The property columns of one party, as the host's own property query gives them.
QStringList propertyColumns(vx::db::Query& property, const vx::db::Query& bills, const char* flag, const char* id) {
    QStringList out;
    const bool rural = bills.fieldByName(QLatin1String(flag)).asFloat() == 1;
    if (rural) {
        property.close();
        property.paramByName(QStringLiteral("Propriedade")).setAsFloat(bills.fieldByName(QLatin1String(id)).asFloat());
        property.open();
    }
    for (const char* f : kPropertyFields)
        out << (rural && !property.isEmpty() ? vx::db::tsvCell(property.fieldByName(QLatin1String(f)).asString()) : QString());
    return out;
}

// bills.tsv: names, types, then one line per selected bill in print order.
QByteArray billsTable(HostFretesScreen& screen, const QString& alias) {
    vx::db::Query& q = *screen.Q_Fretes;
    vx::db::Query property;
    property.setDatabaseName(alias);
    property.setSQL(ruralPropertyQuery());
    QStringList names, types;
    for (int i = 0; i < q.fieldCount(); ++i) {
        names << q.field(i).fieldName();
        types << typeName(q.field(i).dataType());
    }
    for (const char* party : {"REMETENTE", "DESTINATARIO"})
        for (const char* f : kPropertyFields) {
            names << QStringLiteral("PR_%1_%2").arg(QLatin1String(party), QLatin1String(f));
            types << QStringLiteral("string");
        }
    QString out = names.join(QLatin1Char('\t')) + QLatin1Char('\n') + types.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const vx::db::Bookmark b : screen.DBGrid1->selectedBookmarks()) {
        q.gotoBookmark(b);
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i) cells << vx::db::tsvCell(q.field(i).asString());
        cells << propertyColumns(property, q, "PROPRIEDADE_RURAL_REMETENTE", "ID_PROPRIEDADE_REMETENTE");
        cells << propertyColumns(property, q, "PROPRIEDADE_RURAL_DESTINATARIO", "ID_PROPRIEDADE_DESTINATARIO");
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw vx::Exception(QStringLiteral("cannot write %1").arg(path));
}

}  // namespace

int runBatchPrint(const HostOptions& options, const ModuleLoader& module) {
    const QString alias = QStringLiteral("Host_Base");
    if (!QDir().mkpath(options.outDir)) {
        std::fprintf(stderr, "vorex-host: cannot create %s\n", options.outDir.toLocal8Bit().constData());
        return 1;
    }
    const QDir out(options.outDir);
    HostFretesScreen screen(nullptr, alias, options.company);
    // Every bill of the company, whatever its situation and date.
    screen.cbPendentes->setChecked(true);
    screen.cbImpressos->setChecked(true);
    screen.cbCancelados->setChecked(true);
    screen.AdrockDateTimeEdit1->setDate(QDate(1900, 1, 1));
    screen.AdrockDateTimeEdit2->setDate(QDate(2100, 12, 31));
    screen.AtualizaLista();
    if (options.bills.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        screen.selectAll();
    } else {
        std::vector<double> numbers;
        for (const QString& part : options.bills.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            numbers.push_back(part.trimmed().toDouble(&ok));
            if (!ok) {
                std::fprintf(stderr, "vorex-host: '%s' is not a bill number\n", part.toLocal8Bit().constData());
                return 2;
            }
        }
        if (!screen.selectBills(numbers)) {
            std::fprintf(stderr, "vorex-host: a bill of %s is not among the company's bills\n",
                         options.bills.toLocal8Bit().constData());
            return 1;
        }
    }
    writeFile(out.filePath(QStringLiteral("bills.tsv")), billsTable(screen, alias));

    const QString job = out.filePath(QStringLiteral("job.prn"));
    QFile::remove(job);
    screen.RDprint1->OpcoesPreview.Preview = false;
    screen.RDprint1->UsaGerenciadorImpr = false;
    screen.RDprint1->PortaComunicacao = job;
    screen.RDprint1->NumerodeCopias = 1;
    TF_Fretes_CTRC* F_Fretes_CTRC = &screen;
    int code = 0;
    try {
        printExport(module, options.printLayout)(&F_Fretes_CTRC);
    } catch (const vx::Exception& e) {
        std::fprintf(stderr, "vorex-host: %s\n", e.message().toLocal8Bit().constData());
        code = 1;
    }
    // What was composed is kept also after a failure.
    if (const auto last = screen.RDprint1->lastJob()) {
        writeFile(out.filePath(QStringLiteral("items.tsv")), vx::dotmatrix::itemsTsv(*last));
        vx::dotmatrix::writePdf(*last, out.filePath(QStringLiteral("preview.pdf")));
    }
    if (!QFile::exists(job)) writeFile(job, {});  // an empty job sends nothing to the port
    for (const char* f : {"items.tsv", "bills.tsv", "job.prn", "preview.pdf"})
        if (QFile::exists(out.filePath(QLatin1String(f))))
            std::printf("%s\n", out.filePath(QLatin1String(f)).toLocal8Bit().constData());
    return code;
}

}  // namespace vx::host
