// Printing a closed job: to a port (device or file), through the spooler (a
// stand-in lp program run with an argument list), and what an unreachable
// printer does: a clear error, and the job kept to print again or save.

#include "DotMatrixSupport.h"
#include "platform/Exception.h"
#include "platform/dotmatrix/EscpWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx::dotmatrix {
namespace {

// Returns an empty array when the file cannot be opened, so a file that was never written compares
// as empty.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stand-in for lp: records its arguments, one a line, and its standard
// input, then exits with the given status and message.
QString writeFakeLp(const QTemporaryDir& dir, int exitCode = 0, const QString& message = QString()) {
    // The script writes each argument on its own line to "args", copies standard input to "stdin",
    // then prints the message to standard error and exits with the given code. Owner-execute
    // permission lets it be run as a program.
    const QString path = dir.filePath(QStringLiteral("lp"));
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    QString body = QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\ncat > '%2'\n")
                       .arg(dir.filePath(QStringLiteral("args")), dir.filePath(QStringLiteral("stdin")));
    if (!message.isEmpty()) body += QStringLiteral("echo '%1' >&2\n").arg(message);
    body += QStringLiteral("exit %1\n").arg(exitCode);
    script.write(body.toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Preview is switched off so that closing the job reaches the printer output instead of a
// presenter.
std::unique_ptr<TRDprint> componentWithOneBill() {
    auto rd = std::make_unique<TRDprint>();
    rd->setObjectName(QStringLiteral("RDprint1"));
    vx::test::setFreightBillForm(*rd);
    rd->OpcoesPreview.Preview = false;
    return rd;
}

// Writes two items, which is where the itemCount of 2 checked after a failure comes from.
void printOneBill(TRDprint& rd) {
    rd.Abrir();
    rd.Imp(3, 120, QStringLiteral("000042"));
    rd.ImpF(10, 11, QStringLiteral("Fazenda Boa Esperança"), P10);
    rd.Fechar();
}

// With three copies, the file holds three consecutive copies of the same ESC/P bytes.
TEST(DotMatrixPort, WritesTheJobToAFileOncePerCopy) {
    QTemporaryDir dir;
    auto rd = componentWithOneBill();
    rd->UsaGerenciadorImpr = false;
    rd->PortaComunicacao = dir.filePath(QStringLiteral("job.prn"));
    rd->NumerodeCopias = 3;
    printOneBill(*rd);
    const QByteArray one = escpBytes(*rd->lastJob());
    EXPECT_EQ(readAll(rd->PortaComunicacao), one + one + one);
}

// The device path does not exist. The failure has to name it, leave no regular file created in its
// place, and keep the closed job for a later print.
TEST(DotMatrixPort, AnUnreachablePrinterGivesAClearErrorAndLosesNothing) {
    QTemporaryDir dir;
    auto rd = componentWithOneBill();
    rd->UsaGerenciadorImpr = false;
    const QString missing = QStringLiteral("/dev/vorex-no-such-printer");
    rd->PortaComunicacao = missing;
    try {
        printOneBill(*rd);
        FAIL() << "printing to a missing device succeeded";
    } catch (const vx::Exception& e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("não pôde ser alcançada"))) << e.message().toStdString();
    }
    // No file stands in for the device, the job is closed and kept whole.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(rd->isOpen());
    ASSERT_TRUE(rd->lastJob());
    EXPECT_EQ(rd->lastJob()->itemCount(), 2);
    // Once the printer is reachable the same job prints.
    rd->PortaComunicacao = dir.filePath(QStringLiteral("again.prn"));
    // Printing the kept job again, with no Abrir or Fechar, writes the same bytes to the new port.
    rd->print(*rd->lastJob());
    EXPECT_EQ(readAll(rd->PortaComunicacao), escpBytes(*rd->lastJob()));
}

// Three separate failures: a file whose folder is missing, an empty port, and zero copies.
TEST(DotMatrixPort, AFileInAMissingFolderIsAnError) {
    QTemporaryDir dir;
    PortOutput port;
    PrintDestination destination;
    destination.port = dir.filePath(QStringLiteral("no/such/folder/job.prn"));
    EXPECT_THROW(port.send(QByteArray("x"), destination), vx::Exception);
    destination.port = QString();
    EXPECT_THROW(port.send(QByteArray("x"), destination), vx::Exception);
    destination.port = dir.filePath(QStringLiteral("job.prn"));
    destination.copies = 0;
    EXPECT_THROW(port.send(QByteArray("x"), destination), vx::Exception);
}

struct PortNameCase {
    const char* port;
    const char* path;
};

class DotMatrixPortName : public ::testing::TestWithParam<PortNameCase> {};

// LPTn is matched without regard to case, surrounding spaces or a trailing colon, and maps to
// /dev/lp(n-1). LPT10 and paths are passed through unchanged.
TEST_P(DotMatrixPortName, ParallelPortNamesMapToLinuxDevices) {
    EXPECT_EQ(PortOutput::devicePath(QString::fromUtf8(GetParam().port)), QString::fromUtf8(GetParam().path));
}

INSTANTIATE_TEST_SUITE_P(Cases, DotMatrixPortName,
                         ::testing::Values(PortNameCase{"LPT1", "/dev/lp0"}, PortNameCase{"lpt2:", "/dev/lp1"},
                                           PortNameCase{" LPT3 ", "/dev/lp2"},
                                           PortNameCase{"/dev/usb/lp0", "/dev/usb/lp0"},
                                           PortNameCase{"LPT10", "LPT10"},
                                           PortNameCase{"saida/job.prn", "saida/job.prn"}));

// The title contains shell syntax but arrives as one argument. This shows lp is run with an
// argument list rather than through a shell; the copies go in -n and the title in -t.
TEST(DotMatrixSpooler, SendsARawJobWithAnArgumentListAndTheBytesOnStandardInput) {
    QTemporaryDir dir;
    auto rd = componentWithOneBill();
    rd->setPrinterOutput(std::make_unique<SystemPrinterOutput>(writeFakeLp(dir)));
    rd->UsaGerenciadorImpr = true;
    rd->spoolerQueue = QStringLiteral("Epson_FX");
    rd->NumerodeCopias = 2;
    // Shell syntax in a value stays one argument.
    rd->TitulodoRelatorio = QStringLiteral("Emissão; rm -rf '$HOME' `x`");
    printOneBill(*rd);
    const QStringList args = QString::fromUtf8(readAll(dir.filePath(QStringLiteral("args")))).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(args, (QStringList{"-d", "Epson_FX", "-o", "raw", "-n", "2", "-t", "Emissão; rm -rf '$HOME' `x`"}));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("stdin"))), escpBytes(*rd->lastJob()));
}

// With an empty queue no -d is passed, so lp picks the system default; the title is empty, so no
// -t is passed either.
TEST(DotMatrixSpooler, WithoutAQueueTheSystemDefaultPrinterIsUsed) {
    PrintDestination destination;
    destination.copies = 1;
    EXPECT_EQ(SpoolerOutput::arguments(destination), (QStringList{"-o", "raw", "-n", "1"}));
}

// A message that lp is known to print is turned into a Portuguese sentence naming the queue.
TEST(DotMatrixSpooler, ASpoolerRefusalIsReportedWithItsMessage) {
    QTemporaryDir dir;
    SpoolerOutput spooler(writeFakeLp(dir, 1, QStringLiteral("lp: The printer or class does not exist.")));
    PrintDestination destination;
    destination.queue = QStringLiteral("nenhuma");
    try {
        spooler.send(QByteArray("job"), destination);
        FAIL() << "accepted";
    } catch (const vx::Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("a fila \"nenhuma\" não existe"))) << e.message().toStdString();
    }
}

struct SpoolerFailureCase {
    const char* name;
    int exitCode;
    const char* said;     // on standard error
    const char* queue;
    const char* expected; // in the message
};

class DotMatrixSpoolerFailure : public ::testing::TestWithParam<SpoolerFailureCase> {};

// Each failure is one Portuguese sentence naming where the job went, without
// the spooler's own words where they are known and without a doubled stop.
TEST_P(DotMatrixSpoolerFailure, IsOneClearPortugueseMessage) {
    const SpoolerFailureCase& c = GetParam();
    QTemporaryDir dir;
    SpoolerOutput spooler(writeFakeLp(dir, c.exitCode, QString::fromUtf8(c.said)));
    PrintDestination destination;
    destination.queue = QString::fromUtf8(c.queue);
    try {
        spooler.send(QByteArray("job"), destination);
        FAIL() << "accepted";
    } catch (const vx::Exception& e) {
        const QString m = e.message();
        EXPECT_TRUE(m.startsWith(QStringLiteral("A impressora não pôde ser alcançada ("))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.expected))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral(".."))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral(". ."))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("Error"))) << m.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DotMatrixSpoolerFailure,
    ::testing::Values(
        SpoolerFailureCase{"no_default_queue", 1, "lp: Error - No default destination.", "",
                           "impressora padrão do sistema): não há impressora padrão definida no sistema"},
        SpoolerFailureCase{"unknown_queue", 1, "lp: Error - The printer or class does not exist.", "matricial",
                           "(fila \"matricial\"): a fila \"matricial\" não existe no sistema"},
        SpoolerFailureCase{"other_refusal", 1, "lp: Unsupported document-format.", "matricial",
                           "o gerenciador de impressão recusou o trabalho (Unsupported document-format)"},
        SpoolerFailureCase{"silent_failure", 3, "", "matricial", "terminou com o código 3"}),
    [](const ::testing::TestParamInfo<SpoolerFailureCase>& info) { return std::string(info.param.name); });

// A program that is not on the path is reported as not installed, without the system call's
// wording.
TEST(DotMatrixSpooler, AMissingSpoolerIsNamedWithoutTheSystemsWords) {
    auto rd = componentWithOneBill();
    rd->setPrinterOutput(std::make_unique<SystemPrinterOutput>(QStringLiteral("vorex-no-such-lp")));
    try {
        printOneBill(*rd);
        FAIL() << "accepted";
    } catch (const vx::Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("o programa de impressão \"vorex-no-such-lp\" não está instalado")))
            << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("execvp"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral(".."))) << e.message().toStdString();
    }
}

// A folder given as the port gets its own message instead of a generic open failure.
TEST(DotMatrixPort, AFolderGivenAsThePortIsNamedAsSuch) {
    QTemporaryDir dir;
    auto rd = componentWithOneBill();
    rd->UsaGerenciadorImpr = false;
    rd->PortaComunicacao = dir.path();
    try {
        printOneBill(*rd);
        FAIL() << "accepted";
    } catch (const vx::Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("é uma pasta"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral(".."))) << e.message().toStdString();
    }
}

// The job survives a failure to start the spooler, just as it survives an unreachable port.
TEST(DotMatrixSpooler, AMissingSpoolerProgramIsAClearError) {
    auto rd = componentWithOneBill();
    rd->setPrinterOutput(std::make_unique<SystemPrinterOutput>(QStringLiteral("/nonexistent/vorex/lp")));
    try {
        printOneBill(*rd);
        FAIL() << "accepted";
    } catch (const vx::Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("/nonexistent/vorex/lp"))) << e.message().toStdString();
    }
    ASSERT_TRUE(rd->lastJob());
    EXPECT_EQ(rd->lastJob()->itemCount(), 2);
}

}  // namespace
}  // namespace vx::dotmatrix
