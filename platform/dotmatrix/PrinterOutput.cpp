/*
 * Sends a job's bytes either through a spooler program run as a child process or by writing them
 * straight to a port or device file, and SystemPrinterOutput picks one of the two by the
 * destination's useSpooler flag. Both paths check the copy count first. Every failure is thrown as
 * an Exception whose text is built by unreachable, so it reads as one sentence naming the target
 * and ending with the note that the job is not lost. The spooler runs in the C locale so that
 * spoolerRefusal can match its English answers. The port path maps LPT names to /dev/lp devices
 * and uses portProblem to explain a failed open.
 */
#include "platform/dotmatrix/PrinterOutput.h"

#include "platform/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vx::dotmatrix {

namespace {

// Both send methods call this before anything else, so zero or negative copies never reach lp's -n
// or the port's write loop.
void requireCopies(const PrintDestination& destination) {
    if (destination.copies < 1)
        throw Exception(QStringLiteral("NumerodeCopias inválido: %1.").arg(destination.copies));
}

// One sentence per failure: the reason's own full stop is dropped.
QString unreachable(const QString& where, QString why) {
    // Trimming before chopping lets "Permission denied. " lose its space and then its full stop,
    // so the template's ": %2." never ends in two stops.
    why = why.trimmed();
    while (why.endsWith(QLatin1Char('.'))) why.chop(1);
    return QStringLiteral("A impressora não pôde ser alcançada (%1): %2. O trabalho não foi perdido: "
                          "ele pode ser impresso de novo ou salvo em arquivo pela visualização.")
        .arg(where, why);
}

// What the spooler said, in the user's words where we know its answer (it
// answers in the C locale, see send).
QString spoolerRefusal(const QString& program, const QString& queue, int exitCode, QString said) {
    said = said.trimmed();
    // These known answers are matched anywhere in the output and ignoring case, so a prefix such
    // as "lp: Error - " does not hide them; they are checked before the empty case.
    if (said.contains(QStringLiteral("No default destination"), Qt::CaseInsensitive))
        return QStringLiteral("não há impressora padrão definida no sistema; escolha uma fila de impressão");
    if (said.contains(QStringLiteral("does not exist"), Qt::CaseInsensitive) ||
        said.contains(QStringLiteral("Unknown destination"), Qt::CaseInsensitive))
        return QStringLiteral("a fila \"%1\" não existe no sistema").arg(queue);
    // The exit code is shown only when the spooler wrote nothing to standard error.
    if (said.isEmpty()) return QStringLiteral("%1 terminou com o código %2").arg(program).arg(exitCode);
    // Strips a leading program name ending in "lp:" and an optional "Error -", so "/usr/bin/lp:
    // Error - xyz" becomes just "xyz".
    said.remove(QRegularExpression(QStringLiteral("^\\S*lp:\\s*(Error\\s*-\\s*)?")));
    while (said.endsWith(QLatin1Char('.'))) said.chop(1);
    return QStringLiteral("o gerenciador de impressão recusou o trabalho (%1)").arg(said);
}

// Why a port or device cannot be written, in the user's words.
QString portProblem(const QString& path, const QFile& file) {
    // The checks run from most to least specific; Qt's own error string is the last resort.
    const QFileInfo info(path);
    if (info.isDir()) return QStringLiteral("é uma pasta, não um arquivo nem um dispositivo");
    // A new file in a folder that does not exist is blamed on the folder, by its absolute path.
    if (!info.exists() && !QFileInfo(info.absolutePath()).isDir())
        return QStringLiteral("a pasta \"%1\" não existe").arg(info.absolutePath());
    if (info.exists() && !info.isWritable()) return QStringLiteral("sem permissão de escrita");
    // A file that does not exist yet needs a writable folder to be created in.
    if (!info.exists() && !QFileInfo(info.absolutePath()).isWritable())
        return QStringLiteral("sem permissão de escrita na pasta \"%1\"").arg(info.absolutePath());
    return file.errorString();
}

}  // namespace

SpoolerOutput::SpoolerOutput(QString program, int timeoutMs) : program_(std::move(program)), timeoutMs_(timeoutMs) {}

// For queue "X", 2 copies and title "R" this gives -d X -o raw -n 2 -t R. With no queue, -d is
// left out; with no title, -t is left out. "-o raw" makes CUPS pass the bytes through without
// filtering.
QStringList SpoolerOutput::arguments(const PrintDestination& destination) {
    QStringList args;
    if (!destination.queue.isEmpty()) args << QStringLiteral("-d") << destination.queue;
    args << QStringLiteral("-o") << QStringLiteral("raw") << QStringLiteral("-n") << QString::number(destination.copies);
    if (!destination.title.isEmpty()) args << QStringLiteral("-t") << destination.title;
    return args;
}

void SpoolerOutput::send(const QByteArray& job, const PrintDestination& destination) {
    requireCopies(destination);
    const QString where = destination.queue.isEmpty() ? QStringLiteral("impressora padrão do sistema")
                                                      : QStringLiteral("fila \"%1\"").arg(destination.queue);
    // A program given with a slash is checked as a path, and a bare name is looked up on the
    // search path. A missing program is reported as not installed instead of as a vague start
    // failure.
    const bool installed = program_.contains(QLatin1Char('/')) ? QFileInfo(program_).isExecutable()
                                                                : !QStandardPaths::findExecutable(program_).isEmpty();
    if (!installed)
        throw Exception(unreachable(where, QStringLiteral("o programa de impressão \"%1\" não está instalado "
                                                          "(pacote cups-client)")
                                               .arg(program_)));
    QProcess lp;
    lp.setProgram(program_);
    lp.setArguments(arguments(destination));
    // Its answers are read below: in the C locale they are known words.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale variables, so the messages checked in spoolerRefusal come
    // out in English.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    lp.setProcessEnvironment(env);
    lp.start();
    if (!lp.waitForStarted(timeoutMs_))
        throw Exception(unreachable(where, QStringLiteral("o programa de impressão \"%1\" não pôde ser iniciado")
                                               .arg(program_)));
    lp.write(job);
    // Closing standard input tells lp that the job has ended; without it lp would keep waiting and
    // the finish wait would time out.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(timeoutMs_)) {
        // The killed process gets a second to be reaped before the timeout is reported.
        lp.kill();
        lp.waitForFinished(1000);
        throw Exception(unreachable(where, QStringLiteral("o gerenciador de impressão não respondeu")));
    }
    // A crash or a non-zero exit both count as a refusal; standard error is only read here.
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw Exception(unreachable(where, spoolerRefusal(program_, destination.queue, lp.exitCode(),
                                                          QString::fromLocal8Bit(lp.readAllStandardError()))));
}

QString PortOutput::devicePath(const QString& port) {
    const QRegularExpression lpt(QStringLiteral("^LPT([1-9]):?$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = lpt.match(port.trimmed());
    // "lpt2:" matches with capture "2" and gives /dev/lp1. Any other text is returned as given,
    // untrimmed.
    if (match.hasMatch()) return QStringLiteral("/dev/lp%1").arg(match.captured(1).toInt() - 1);
    return port;
}

void PortOutput::send(const QByteArray& job, const PrintDestination& destination) {
    requireCopies(destination);
    const QString path = devicePath(destination.port);
    if (path.trimmed().isEmpty())
        throw Exception(unreachable(QStringLiteral("porta"), QStringLiteral("PortaComunicacao está vazia")));
    // A missing device means a printer not connected: never create a file in its place.
    if (path.startsWith(QStringLiteral("/dev/")) && !QFileInfo::exists(path))
        throw Exception(unreachable(path, QStringLiteral("o dispositivo não existe")));
    QFile port(path);
    // Unbuffered hands each write straight to the device instead of collecting it in Qt's buffer.
    if (!port.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Exception(unreachable(path, portProblem(path, port)));
    // The same bytes are written back to back once per copy, since a port has no copy count of its
    // own.
    for (int copy = 0; copy < destination.copies; ++copy) {
        if (port.write(job) != job.size()) throw Exception(unreachable(path, port.errorString()));
    }
    port.close();
    // Closing can still report an error, so the error is checked after it.
    if (port.error() != QFileDevice::NoError) throw Exception(unreachable(path, port.errorString()));
}

SystemPrinterOutput::SystemPrinterOutput(QString spoolerProgram) : spooler_(std::move(spoolerProgram)) {}

void SystemPrinterOutput::send(const QByteArray& job, const PrintDestination& destination) {
    // Copies reach the spooler as -n and the port as repeated writes.
    if (destination.useSpooler) {
        spooler_.send(job, destination);
    } else {
        port_.send(job, destination);
    }
}

}  // namespace vx::dotmatrix
