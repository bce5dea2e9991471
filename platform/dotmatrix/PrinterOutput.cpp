#include "platform/dotmatrix/PrinterOutput.h"

#include "platform/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace vx::dotmatrix {

namespace {

void requireCopies(const PrintDestination& destination) {
    if (destination.copies < 1)
        throw Exception(QStringLiteral("NumerodeCopias inválido: %1.").arg(destination.copies));
}

QString unreachable(const QString& where, const QString& why) {
    return QStringLiteral("A impressora não pôde ser alcançada (%1): %2. O trabalho não foi perdido: "
                          "ele pode ser salvo em arquivo pela visualização.")
        .arg(where, why);
}

}  // namespace

SpoolerOutput::SpoolerOutput(QString program, int timeoutMs) : program_(std::move(program)), timeoutMs_(timeoutMs) {}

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
    QProcess lp;
    lp.setProgram(program_);
    lp.setArguments(arguments(destination));
    lp.start();
    if (!lp.waitForStarted(timeoutMs_))
        throw Exception(unreachable(where, QStringLiteral("o gerenciador de impressão (%1) não pôde ser iniciado: %2")
                                               .arg(program_, lp.errorString())));
    lp.write(job);
    lp.closeWriteChannel();
    if (!lp.waitForFinished(timeoutMs_)) {
        lp.kill();
        lp.waitForFinished(1000);
        throw Exception(unreachable(where, QStringLiteral("o gerenciador de impressão não respondeu")));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        QString why = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        if (why.isEmpty()) why = QStringLiteral("%1 terminou com o código %2").arg(program_).arg(lp.exitCode());
        throw Exception(unreachable(where, why));
    }
}

QString PortOutput::devicePath(const QString& port) {
    const QRegularExpression lpt(QStringLiteral("^LPT([1-9]):?$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = lpt.match(port.trimmed());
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
    if (!port.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Exception(unreachable(path, port.errorString()));
    for (int copy = 0; copy < destination.copies; ++copy) {
        if (port.write(job) != job.size()) throw Exception(unreachable(path, port.errorString()));
    }
    port.close();
    if (port.error() != QFileDevice::NoError) throw Exception(unreachable(path, port.errorString()));
}

SystemPrinterOutput::SystemPrinterOutput(QString spoolerProgram) : spooler_(std::move(spoolerProgram)) {}

void SystemPrinterOutput::send(const QByteArray& job, const PrintDestination& destination) {
    if (destination.useSpooler) {
        spooler_.send(job, destination);
    } else {
        port_.send(job, destination);
    }
}

}  // namespace vx::dotmatrix
