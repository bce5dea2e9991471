// The demo host's batch print, run as a program on a generated database:
// errors that name what is wrong and leave no folder behind, the locale
// checked, nulls of bills.tsv written \N, and the job sent to a printer port.
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

struct HostRun {
    int code = -1;
    QString out, err;
};

// Builds the child's environment from the test's own, adds the role password from the test
// constant and the offscreen Qt platform so no display is needed, then runs the named program from
// the build's bin folder.
HostRun runProgram(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VOREX_ROLE_PASSWORD"), QString::fromLatin1(vx::test::kTestRolePassword));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VOREX_BIN_DIR "/") + program, args);
    // Standard input is closed right away, so a program that reads it sees end of file instead of
    // waiting for it.
    p.closeWriteChannel();
    // Waits up to 180000 ms (three minutes); stdout and stderr are read only after this wait and
    // decoded as UTF-8.
    p.waitForFinished(180000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One generated database for the whole suite.
class HostBatchPrint : public ::testing::Test {
protected:
    // The database is generated once for the whole suite, with a fixed scale and seed so each run
    // gets the same rows; if generation fails, the assertion reports the generator's stderr.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<QTemporaryDir>();
        const HostRun r = runProgram(QStringLiteral("vorex-dbgen"), {"--db", db(), "--scale", "1", "--seed", "3"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    // Resetting the QTemporaryDir removes the folder and all it holds: the database and every
    // output folder and printer file the tests wrote.
    static void TearDownTestSuite() {
        dir_.reset();
    }
    static QString db() { return dir_->filePath(QStringLiteral("demo.db")); }
    static QString path(const QString& name) { return dir_->filePath(name); }

    // A value the database gives for a query of one value.
    static QString scalar(const QString& sql) {
        const HostRun r = runProgram(QStringLiteral("vorex-sql"), {"--db", db(), "-e", sql});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // Keeps the second line of the output only: for "min\n42\n" it returns "42"; when there is
        // no second line it returns an empty string, which callers check before using it.
        return r.out.section(QLatin1Char('\n'), 1, 1);
    }

    static HostRun print(const QStringList& extra) {
        // Every batch run uses the "castelvo" layout on the suite's database; the caller adds
        // bills, output folder and any other options.
        return runProgram(QStringLiteral("vorex-host"), QStringList{"--db", db(), "--print", "castelvo"} + extra);
    }

    // An inline static member, so the parameterised subclass and every test share the one folder
    // that SetUpTestSuite made.
    inline static std::unique_ptr<QTemporaryDir> dir_;
};

struct RefusalCase {
    const char* name;
    QStringList args;  // besides --db, --print and --out
    // The text that the program's stderr must contain, compared as UTF-8.
    const char* said;
};

class HostBatchRefusal : public HostBatchPrint, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HostBatchRefusal, SaysWhatIsWrongAndLeavesNoFolder) {
    const RefusalCase& c = GetParam();
    // The case name goes into the output folder's name, so each case checks a folder that no other
    // case could have made.
    const QString out = path(QStringLiteral("saida-") + QString::fromLatin1(c.name));
    const HostRun r = print(c.args + QStringList{"--out", out});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.said))) << r.err.toStdString();
    // The folder must not exist at all: a refusal may not leave even an empty or partial output
    // folder.
    EXPECT_FALSE(QFileInfo::exists(out)) << "a failed run left " << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostBatchRefusal,
    ::testing::Values(RefusalCase{"unknown_bill", {"--bills", "999999"}, "bill 999999 is not in the list of company 1's bills"},
                      RefusalCase{"empty_list", {"--bills", ""}, "no bill to print"},
                      RefusalCase{"company_without_bills", {"--company", "999"}, "no bill to print"},
                      RefusalCase{"not_a_number", {"--bills", "12a"}, "'12a' is not a bill number"},
                      RefusalCase{"unknown_locale", {"--locale", "xx_YY"}, "--locale: 'xx_YY' is not a locale"},
                      RefusalCase{"locale_of_no_territory", {"--locale", "pt_XX"}, "--locale: 'pt_XX' is not a locale"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(HostBatchPrint, AKnownBillAmongUnknownOnesIsNotPrinted) {
    // The lowest bill number of company 1 serves as a bill known to exist.
    const QString first = scalar(QStringLiteral("select min(numero_ctrc) from vorex_pec.frete_ctrc where codigo_empresa = 1"));
    ASSERT_FALSE(first.isEmpty());
    const QString out = path(QStringLiteral("saida-misturada"));
    // With a first bill of 17, for example, the list is "17,999998,999999": one known bill and two
    // unknown ones.
    const HostRun r = print({"--bills", first + QStringLiteral(",999998,999999"), "--out", out});
    EXPECT_NE(r.code, 0);
    // Both unknown numbers must appear in one message, joined by ", ", and the known bill does not
    // make the run succeed.
    EXPECT_TRUE(r.err.contains(QStringLiteral("bills 999998, 999999 are not in the list"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(HostBatchPrint, NullFieldsOfBillsTsvAreWrittenAsBackslashN) {
    const QString bill = scalar(QStringLiteral(
        "select min(numero_ctrc) from vorex_pec.frete_ctrc where codigo_empresa = 1 and endereco_destinatario is null"));
    ASSERT_FALSE(bill.isEmpty());
    const QString out = path(QStringLiteral("saida-nulos"));
    const HostRun r = print({"--bills", bill, "--out", out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = QString::fromUtf8(readAll(QDir(out).filePath(QStringLiteral("bills.tsv")))).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    const QStringList names = lines[0].split(QLatin1Char('\t'));
    const QStringList cells = lines[2].split(QLatin1Char('\t'));
    // Equal counts let an index found in the names be used on the cells.
    ASSERT_EQ(cells.size(), names.size());
    const int typed = static_cast<int>(names.indexOf(QStringLiteral("ENDERECO_DESTINATARIO")));
    ASSERT_GE(typed, 0);
    EXPECT_EQ(cells[typed], QStringLiteral("\\N"));
    // END_DESTIN must hold a value on the same row, so \N shows up only where the typed column is
    // null.
    EXPECT_NE(cells[names.indexOf(QStringLiteral("END_DESTIN"))], QStringLiteral("\\N"));
    const int number = static_cast<int>(names.indexOf(QStringLiteral("NUMERO_CTRC")));
    EXPECT_EQ(cells[number], bill);
}

TEST_F(HostBatchPrint, PrinterDeviceGetsTheJobAndAFailureNamesIt) {
    const QString bill = scalar(QStringLiteral("select min(numero_ctrc) from vorex_pec.frete_ctrc where codigo_empresa = 1"));
    const QString out = path(QStringLiteral("saida-porta"));
    const QString device = path(QStringLiteral("porta.prn"));
    // The printer port is given a file path in the suite folder, so the bytes sent to it can be
    // read back.
    const HostRun r = print({"--bills", bill, "--out", out, "--printer", device});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray job = readAll(QDir(out).filePath(QStringLiteral("job.prn")));
    EXPECT_FALSE(job.isEmpty());
    // The port must receive exactly the bytes of job.prn, and job.prn may not be empty.
    EXPECT_EQ(readAll(device), job);

    // The folder "sem-pasta" is never created, so the port cannot be opened; the error must name
    // the full path and say "não existe", and no file may appear.
    const QString missing = path(QStringLiteral("sem-pasta/porta.prn"));
    const HostRun bad = print({"--bills", bill, "--out", path(QStringLiteral("saida-porta-2")), "--printer", missing});
    EXPECT_NE(bad.code, 0);
    EXPECT_TRUE(bad.err.contains(missing)) << bad.err.toStdString();
    EXPECT_TRUE(bad.err.contains(QStringLiteral("não existe"))) << bad.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

}  // namespace
