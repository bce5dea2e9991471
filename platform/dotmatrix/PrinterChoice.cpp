/*
 * Finds the system's print queues by running lpstat, and tells a port or device typed by the user
 * from a queue name. It remembers the last printer chosen for each form in an INI file in the
 * user's configuration folder. PrinterChoiceDialog lists the queues, plus a remembered printer
 * that is not one of them. It preselects the remembered printer, or else the system default, and
 * lets the user type any other printer.
 */
#include "platform/dotmatrix/PrinterChoice.h"

#include "platform/ui/QtTranslations.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace vx::dotmatrix {

namespace {

// Runs lpstat in the C locale so that its answers can be read; nothing when it cannot run.
QString lpstat(const QString& program, const QStringList& args) {
    QProcess p;
    // LC_ALL=C keeps lpstat's text in English, so that the "system default destination" line below
    // can be matched.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Allows 5 seconds to start and 5 more to finish. A process that overruns is killed and gives
    // an empty answer, which yields no queues.
    if (!p.waitForStarted(5000) || !p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QString settingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/vorex/impressoras.ini");
}

// Settings keys keep letters and digits; the rest of a form's name becomes '_'.
QString settingsKey(const QString& formKey) {
    QString key = formKey;
    // With Unicode properties, \w keeps letters and digits of any script, as well as '_'; '-' is
    // kept too. For example, "Nota fiscal 66x80" becomes the key "Impressoras/Nota_fiscal_66x80".
    key.replace(QRegularExpression(QStringLiteral("[^\\w-]"), QRegularExpression::UseUnicodePropertiesOption),
                QStringLiteral("_"));
    return QStringLiteral("Impressoras/") + key;
}

}  // namespace

PrinterQueues systemPrinterQueues(const QString& lpstatProgram) {
    PrinterQueues queues;
    // The program is looked up on the PATH, or else taken as a path. When neither finds an
    // executable, the result is empty and no process is started.
    if (QStandardPaths::findExecutable(lpstatProgram).isEmpty() && !QFileInfo(lpstatProgram).isExecutable())
        return queues;
    // lpstat -e prints one destination per line; blank and repeated names are skipped, and the
    // order is kept.
    for (const QString& line : lpstat(lpstatProgram, {QStringLiteral("-e")}).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString name = line.trimmed();
        if (!name.isEmpty() && !queues.names.contains(name)) queues.names << name;
    }
    // MultilineOption lets ^ match at the start of any line of the output, and the capture stops
    // at the first space.
    const QRegularExpression defaultLine(QStringLiteral("^system default destination: (\\S+)"),
                                         QRegularExpression::MultilineOption);
    const auto match = defaultLine.match(lpstat(lpstatProgram, {QStringLiteral("-d")}));
    if (match.hasMatch()) queues.systemDefault = match.captured(1);
    return queues;
}

bool namesAPort(const QString& printer) {
    const QString p = printer.trimmed();
    static const QRegularExpression lpt(QStringLiteral("^LPT[1-9]:?$"), QRegularExpression::CaseInsensitiveOption);
    // A path starting with "/" or "./", or LPT1 to LPT9 with an optional colon in any case, names
    // a port: "/dev/usb/lp0" and "lpt1:" are ports, while "fila1" is a queue.
    return p.startsWith(QLatin1Char('/')) || p.startsWith(QStringLiteral("./")) || lpt.match(p).hasMatch();
}

PrintDestination destinationFor(const PrintDestination& base, const QString& printer) {
    PrintDestination d = base;
    const QString p = printer.trimmed();
    // An empty printer is a spooler destination with an empty queue, which the request describes
    // as the system's default queue; the other fields of base are kept.
    d.useSpooler = !namesAPort(p);
    if (d.useSpooler) d.queue = p;
    else d.port = p;
    return d;
}

QString describePrinter(const QString& printer) {
    const QString p = printer.trimmed();
    if (p.isEmpty()) return QStringLiteral("a impressora padrão do sistema");
    // Shows the device path that PortOutput gives for the port.
    if (namesAPort(p)) return QStringLiteral("a porta %1").arg(PortOutput::devicePath(p));
    return QStringLiteral("a fila \"%1\"").arg(p);
}

QString formKeyOf(const PageModel& job) {
    // The form's size is part of the key, so the same title printed at 66x80 and at 33x80
    // remembers a printer for each.
    return QStringLiteral("%1 %2x%3").arg(job.title).arg(job.setup.lines).arg(job.setup.columns);
}

std::optional<QString> rememberedPrinter(const QString& formKey) {
    // With an empty key, nothing is read here and nothing is written by rememberPrinter.
    if (formKey.isEmpty()) return std::nullopt;
    const QSettings settings(settingsPath(), QSettings::IniFormat);
    const QVariant value = settings.value(settingsKey(formKey));
    // A missing entry gives nothing, but a stored empty string is returned as it is and preselects
    // a blank printer, the system default.
    if (!value.isValid()) return std::nullopt;
    return value.toString();
}

void rememberPrinter(const QString& formKey, const QString& printer) {
    if (formKey.isEmpty()) return;
    QSettings settings(settingsPath(), QSettings::IniFormat);
    // Stored trimmed, so that it matches the trimmed text the dialog returns.
    settings.setValue(settingsKey(formKey), printer.trimmed());
}

PrinterChoiceDialog::PrinterChoiceDialog(const PrinterQueues& queues, const std::optional<QString>& remembered,
                                         QWidget* parent)
    : QDialog(parent) {
    vx::ui::installQtTranslations();
    setObjectName(QStringLiteral("PrinterChoiceDialog"));
    setWindowTitle(QStringLiteral("Imprimir"));
    auto* layout = new QVBoxLayout(this);  // Qt parent ownership
    auto* label = new QLabel(this);  // Qt parent ownership
    label->setObjectName(QStringLiteral("L_Impressoras"));
    label->setWordWrap(true);
    label->setText(queues.names.isEmpty()
                       ? QStringLiteral("Nenhuma fila de impressão foi encontrada no sistema. Digite a porta ou o "
                                        "dispositivo da impressora (por exemplo /dev/usb/lp0) ou deixe em branco "
                                        "para a impressora padrão.")
                       : QStringLiteral("Escolha a fila de impressão, ou digite a porta ou o dispositivo da "
                                        "impressora (por exemplo /dev/usb/lp0)."));
    layout->addWidget(label);
    printers_ = new QComboBox(this);  // Qt parent ownership
    printers_->setObjectName(QStringLiteral("CB_Impressora"));
    printers_->setEditable(true);
    // NoInsert keeps typed text out of the list; currentText still returns it.
    printers_->setInsertPolicy(QComboBox::NoInsert);
    printers_->addItems(queues.names);
    // A remembered printer that is missing from the list is added, so it can be selected; an empty
    // one is not added.
    if (remembered && !remembered->isEmpty() && !queues.names.contains(*remembered)) printers_->addItem(*remembered);
    // A remembered printer wins even when it is empty. When it matches no item, it becomes the
    // typed text instead.
    const QString preferred = remembered ? *remembered : queues.systemDefault;
    const int index = printers_->findText(preferred);
    if (index >= 0) printers_->setCurrentIndex(index);
    else printers_->setEditText(preferred);
    layout->addWidget(printers_);
    auto* buttons = new QDialogButtonBox(this);  // Qt parent ownership
    QPushButton* ok = buttons->addButton(QStringLiteral("&Imprimir"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("B_Imprimir"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("B_Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString PrinterChoiceDialog::printer() const {
    // The typed or selected text, trimmed; an empty result stands for the system default.
    return printers_->currentText().trimmed();
}

}  // namespace vx::dotmatrix
