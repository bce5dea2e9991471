#pragma once
// Where the bytes of a job go when it is printed.
//
// The component talks to a PrinterOutput; the real one sends the job to the
// system spooler as a raw job or writes it to a port (a device such as
// /dev/usb/lp0, or a file). Batch runs and tests put their own output in its
// place to take the bytes.

#include <QByteArray>
#include <QString>

namespace vx::dotmatrix {

// The printing properties of the component at the time of printing.
struct PrintDestination {
    bool useSpooler = true;  // UsaGerenciadorImpr
    QString queue;           // spooler destination; empty: the system's default printer
    QString port;            // PortaComunicacao
    int copies = 1;          // NumerodeCopias
    QString title;           // TitulodoRelatorio, the spooler's job name
};

class PrinterOutput {
public:
    virtual ~PrinterOutput() = default;
    // Sends the job; throws vx::Exception when the printer cannot be reached.
    virtual void send(const QByteArray& job, const PrintDestination& destination) = 0;
};

// The CUPS spooler: lp -d <queue> -o raw -n <copies> -t <title>, the job on
// standard input. The program is run directly with an argument list.
class SpoolerOutput final : public PrinterOutput {
public:
    explicit SpoolerOutput(QString program = QStringLiteral("lp"), int timeoutMs = 60000);
    void send(const QByteArray& job, const PrintDestination& destination) override;

    static QStringList arguments(const PrintDestination& destination);

private:
    QString program_;
    int timeoutMs_;
};

// A port: the job is written to the device or file the copies times over.
// "LPT1" to "LPT9" name the parallel ports /dev/lp0 to /dev/lp8.
class PortOutput final : public PrinterOutput {
public:
    void send(const QByteArray& job, const PrintDestination& destination) override;

    static QString devicePath(const QString& port);
};

// The component's default: the spooler or the port, as the destination says.
class SystemPrinterOutput final : public PrinterOutput {
public:
    explicit SystemPrinterOutput(QString spoolerProgram = QStringLiteral("lp"));
    void send(const QByteArray& job, const PrintDestination& destination) override;

private:
    SpoolerOutput spooler_;
    PortOutput port_;
};

}  // namespace vx::dotmatrix
