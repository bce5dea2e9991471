#pragma once
// Command-line options of the demo host.

#include <QString>
#include <QStringList>

#include <optional>

namespace vx::host {

struct HostOptions {
    QString db = QStringLiteral("var/demo.db");
    int language = 1;
    int company = 1;
    QString user = QStringLiteral("DEMO");
    int scale = 1;
    unsigned seed = 1;
    QString modulePath;   // empty: next to the executable, ../lib/libvorex_module.so
    QString tourDir;      // headless tour into this folder
    QString printLayout;  // batch print: "castelvo" or "dunmora"
    QString bills = QStringLiteral("all");  // "all" or bill numbers separated by commas
    QString outDir;       // where the batch print writes its files
    QString printer;      // batch print: also send the job to this queue or device
    QString locale = QStringLiteral("pt_BR");
    bool registry = false;    // list the SOAP registrations
    QString wsdlDir;          // write a WSDL document per interface
    QString sampleInterface, sampleOperation;  // print a sample request envelope
    bool soapTool() const { return registry || !wsdlDir.isEmpty() || !sampleInterface.isEmpty(); }
    // The main window: no batch work asked for.
    bool gui() const { return tourDir.isEmpty() && printLayout.isEmpty() && !soapTool(); }
    bool help = false;
};

// Parses the arguments (the program's name first); on a bad option returns
// nothing and fills `error`. Needs no application object.
std::optional<HostOptions> parseOptions(const QStringList& args, QString& error);
QString usageText();
// Whether the system knows a locale name such as pt_BR (what --locale takes).
bool isKnownLocale(const QString& name);

}  // namespace vx::host
