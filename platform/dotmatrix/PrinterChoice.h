#pragma once
// The printers a job can be sent to, as the user picks them: a queue of the
// system spooler (the CUPS destinations, listed with lpstat), or a port or
// device path. The last printer picked for a form is remembered per user.

#include "platform/dotmatrix/PageModel.h"
#include "platform/dotmatrix/PrinterOutput.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QComboBox;

namespace vx::dotmatrix {

struct PrinterQueues {
    QStringList names;      // the spooler's destinations, in its order
    QString systemDefault;  // empty when the system has none (or no spooler)
};

// Asks the spooler for its destinations; no spooler program gives none.
PrinterQueues systemPrinterQueues(const QString& lpstatProgram = QStringLiteral("lpstat"));

// Whether a printer names a port or device (a path, or LPT1 to LPT9) rather
// than a spooler queue.
bool namesAPort(const QString& printer);
// The destination that sends to a printer: a port, a queue, or (empty) the
// system's default queue; copies and title as in `base`.
PrintDestination destinationFor(const PrintDestination& base, const QString& printer);
// How a message names a printer: the queue "X", the port /dev/lp0, ...
QString describePrinter(const QString& printer);

// Names a job's form: its title and size (a layout's pre-printed form).
QString formKeyOf(const PageModel& job);
// The printer last picked for a form (a key naming the form), or nothing.
std::optional<QString> rememberedPrinter(const QString& formKey);
void rememberPrinter(const QString& formKey, const QString& printer);

// Picks a printer: the queues in an editable list, where a port or device
// path can be typed instead. Children by objectName: CB_Impressora,
// L_Impressoras, B_Imprimir, B_Cancelar.
class PrinterChoiceDialog : public QDialog {
    Q_OBJECT
public:
    PrinterChoiceDialog(const PrinterQueues& queues, const std::optional<QString>& remembered, QWidget* parent = nullptr);
    // The printer as typed or picked, trimmed; empty: the system's default queue.
    QString printer() const;

private:
    QComboBox* printers_ = nullptr;
};

}  // namespace vx::dotmatrix
