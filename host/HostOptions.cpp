/*
 * Holds the usage text, a locale-name check and the command-line parser that fills HostOptions.
 * parseOptions walks the arguments after the program name, and each option consumes its value
 * through the `value` lambda. After the loop it checks options that only make sense together:
 * --printer, --bills and --out require --print, and --print requires --out. The first problem
 * found sets `error` and returns nullopt at once. isKnownLocale guards --locale, because QLocale
 * quietly accepts names it does not know.
 */
#include "host/HostOptions.h"

#include <QLocale>
#include <QRegularExpression>

namespace vx::host {

// Only builds the text; the caller decides where to print it.
QString usageText() {
    return QStringLiteral(
        "Usage: vorex-host [options]\n"
        "Demo host of the Vorex module: opens the embedded database, hands its session to the module\n"
        "and offers the module's screens and prints from its menus.\n"
        "\n"
        "  --db FILE        database file (default var/demo.db under the working folder); when it\n"
        "                   does not exist and its folder does, it is created with demo data\n"
        "  --db URI         or a database on a server (postgresql://user@host:port/db or host=... dbname=...);\n"
        "                   an empty one is made with demo data; the password comes from PGPASSWORD or\n"
        "                   the password file, never from the URI\n"
        "  --lang N         interface language handed to the module: 1 Portuguese, 2 Spanish, 3 English\n"
        "  --company N      company the session works for (default 1)\n"
        "  --user NAME      database user of the session (default DEMO)\n"
        "  --scale N        size of the demo data when the database is created (default 1)\n"
        "  --seed N         seed of the demo data (default 1)\n"
        "  --module FILE    the module library (default ../lib/libvorex_module.so next to this program)\n"
        "  --tour DIR       without a display: start up, write screenshots of what a user would see\n"
        "                   into DIR as PNG files, list them and exit\n"
        "  --print LAYOUT   without a display: print bills in the layout castelvo or dunmora,\n"
        "                   preview off, and write items.tsv, bills.tsv, job.prn and preview.pdf to --out\n"
        "  --bills LIST     with --print: all (every bill of the company, any situation and date)\n"
        "                   or bill numbers separated by commas (default all)\n"
        "  --out DIR        with --print: the folder for the files\n"
        "  --printer QUEUE|DEVICE\n"
        "                   with --print: also send the job to this printer queue (lpstat -e lists\n"
        "                   them) or port/device path (/dev/usb/lp0, LPT1)\n"
        "  --locale NAME    number and date formats (default pt_BR)\n"
        "  --registry       load the module and list its SOAP registrations: one line per interface,\n"
        "                   then one per type namespace\n"
        "  --wsdl DIR       load the module and write a WSDL 1.1 document per registered interface\n"
        "  --soap-sample INTERFACE OPERATION\n"
        "                   load the module and print the request envelope of that operation, its\n"
        "                   parameters and record fields filled with sample values\n"
        "  --help           this text\n"
        "\n"
        "The window needs a display; without one use --tour, --print or the SOAP tools.\n"
        "\n"
        "The database role password is read from VOREX_ROLE_PASSWORD or, without it, from the key\n"
        "RolePassword of group [Database] in vorex_module.ini next to this program: 29 upper-case\n"
        "letters (A-Z) and digits (0-9). The run that creates a database writes a new one into that\n"
        "file when none is configured.\n");
}

// Example: "pt_BR" matches with "pt" and "BR", QLocale("pt_BR") reports Portuguese and Brazil, so
// the result is true. A made-up "xx_YY" passes the pattern, but QLocale falls back, its language
// differs from the code's, and the result is false.
bool isKnownLocale(const QString& name) {
    // language[_TERRITORY][.codeset][@modifier]; Qt falls back to C for what it does not know.
    static const QRegularExpression form(QStringLiteral("^([a-z]{2,3})(?:[_-]([A-Z]{2}|[0-9]{3}))?(?:\\.[\\w-]+)?(?:@\\w+)?$"));
    const QRegularExpressionMatch match = form.match(name);
    // "C" and "POSIX" do not fit the pattern and are accepted before it is consulted.
    if (name == QLatin1String("C") || name == QLatin1String("POSIX")) return true;
    if (!match.hasMatch()) return false;
    const QLocale locale(name);
    // The language QLocale resolved must be the one the code names, or the name was not really
    // known.
    if (locale.language() != QLocale::codeToLanguage(match.captured(1))) return false;
    // A name without a territory passes on its language alone; with one, the resolved territory
    // must match too.
    return match.captured(2).isEmpty() || locale.territory() == QLocale::codeToTerritory(match.captured(2));
}

std::optional<HostOptions> parseOptions(const QStringList& args, QString& error) {
    HostOptions o;
    bool billsGiven = false;
    // Starts at 1 to skip the program's name; value() may advance `i` further past consumed
    // values.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // An empty value is no value: '--wsdl ""' must not quietly mean "no --wsdl".
        auto value = [&](bool mayBeEmpty = false) -> std::optional<QString> {
            if (i + 1 >= args.size() || (!mayBeEmpty && args[i + 1].isEmpty())) {
                error = a + QStringLiteral(" needs a value");
                return std::nullopt;
            }
            return args[++i];
        };
        // Returns false with `error` set, either by value() when the value is missing or here when
        // it is not an integer.
        auto number = [&](int& out) {
            const auto v = value();
            if (!v) return false;
            bool ok = false;
            // toInt rejects text such as "12a" or "1.5" by setting ok to false.
            out = v->toInt(&ok);
            if (!ok) error = a + QStringLiteral(": '") + *v + QStringLiteral("' is not a whole number");
            return ok;
        };
        // --help only sets a flag, so the arguments after it are still parsed and can still fail.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a == QLatin1String("--db")) {
            const auto v = value();
            if (!v) return std::nullopt;
            o.db = *v;
        } else if (a == QLatin1String("--lang")) {
            if (!number(o.language)) return std::nullopt;
        } else if (a == QLatin1String("--company")) {
            if (!number(o.company)) return std::nullopt;
        } else if (a == QLatin1String("--user")) {
            const auto v = value();
            if (!v) return std::nullopt;
            // Upper-cased, so "demo" becomes "DEMO", the same as the default.
            o.user = v->toUpper();
        } else if (a == QLatin1String("--scale")) {
            // A parse error keeps its own message; a valid but too small number such as 0 gets the
            // scale message instead.
            if (!number(o.scale) || o.scale < 1) {
                if (error.isEmpty()) error = QStringLiteral("--scale must be 1 or more");
                return std::nullopt;
            }
        } else if (a == QLatin1String("--seed")) {
            int s = 0;
            if (!number(s)) return std::nullopt;
            // A negative seed wraps to a large unsigned value, for example -1 becomes UINT_MAX.
            o.seed = static_cast<unsigned>(s);
        } else if (a == QLatin1String("--module")) {
            const auto v = value();
            if (!v) return std::nullopt;
            o.modulePath = *v;
        } else if (a == QLatin1String("--print")) {
            const auto v = value();
            if (!v) return std::nullopt;
            // Lower-cased before the check, so the layout name is matched without regard to case.
            o.printLayout = v->toLower();
            if (o.printLayout != QLatin1String("castelvo") && o.printLayout != QLatin1String("dunmora")) {
                error = QStringLiteral("--print takes castelvo or dunmora");
                return std::nullopt;
            }
        } else if (a == QLatin1String("--bills")) {
            // The only option that may take an empty value; billsGiven records it for the check
            // after the loop.
            const auto v = value(true);
            if (!v) return std::nullopt;
            o.bills = *v;
            billsGiven = true;
        } else if (a == QLatin1String("--out")) {
            const auto v = value();
            if (!v) return std::nullopt;
            o.outDir = *v;
        } else if (a == QLatin1String("--locale")) {
            const auto v = value();
            if (!v) return std::nullopt;
            o.locale = *v;
            if (!isKnownLocale(o.locale)) {
                error = QStringLiteral("--locale: '%1' is not a locale this system knows (e.g. pt_BR, en_US)").arg(o.locale);
                return std::nullopt;
            }
        } else if (a == QLatin1String("--printer")) {
            const auto v = value();
            if (!v) return std::nullopt;
            // Whitespace around the name is trimmed, so a value made only of spaces is rejected
            // just below.
            o.printer = v->trimmed();
            if (o.printer.isEmpty()) {
                error = QStringLiteral("--printer needs a queue or device");
                return std::nullopt;
            }
        } else if (a == QLatin1String("--registry")) {
            o.registry = true;
        } else if (a == QLatin1String("--wsdl")) {
            const auto v = value();
            if (!v) return std::nullopt;
            o.wsdlDir = *v;
        } else if (a == QLatin1String("--soap-sample")) {
            // Takes two values in order, interface then operation; a missing one reports
            // "--soap-sample needs a value".
            const auto iface = value();
            if (!iface) return std::nullopt;
            const auto op = value();
            if (!op) return std::nullopt;
            o.sampleInterface = *iface;
            o.sampleOperation = *op;
        } else if (a == QLatin1String("--tour")) {
            const auto v = value();
            if (!v) return std::nullopt;
            o.tourDir = *v;
        } else {
            error = QStringLiteral("unknown option ") + a;
            return std::nullopt;
        }
    }
    // These checks run after the loop, so options may appear in any order.
    if (!o.printer.isEmpty() && o.printLayout.isEmpty()) {
        error = QStringLiteral("--printer goes with --print");
        return std::nullopt;
    }
    if (!o.printLayout.isEmpty() && o.outDir.isEmpty()) {
        error = QStringLiteral("--print needs --out DIR");
        return std::nullopt;
    }
    // billsGiven is needed because `bills` defaults to "all", so its value alone cannot show
    // whether --bills was given.
    if (o.printLayout.isEmpty() && (billsGiven || !o.outDir.isEmpty())) {
        error = (billsGiven ? QStringLiteral("--bills") : QStringLiteral("--out")) + QStringLiteral(" goes with --print LAYOUT");
        return std::nullopt;
    }
    return o;
}

}  // namespace vx::host
