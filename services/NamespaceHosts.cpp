#include "services/NamespaceHosts.h"

#include "services/ContractError.h"

namespace vx::services {

QString NamespaceHosts::serviceHost(const QString& key) const {
    const auto it = serviceHosts.constFind(key);
    if (it != serviceHosts.cend()) return *it;
    return QStringLiteral("http://%1.placeholder.invalid").arg(key.toLower());
}

QString NamespaceHosts::expand(QStringView raw) const {
    if (!raw.contains(u'$')) return raw.toString();
    QString out;
    out.reserve(raw.size() + 48);
    qsizetype i = 0;
    const auto argument = [&](qsizetype open, QStringView name) {
        const qsizetype close = raw.indexOf(u')', open);
        if (open >= raw.size() || raw[open] != u'(' || close < 0)
            throw ContractError(QStringLiteral("placeholder %1 needs an argument in parentheses: %2").arg(name, raw));
        i = close + 1;
        return raw.mid(open + 1, close - open - 1).toString();
    };
    while (i < raw.size()) {
        if (raw[i] != u'$') {
            out += raw[i++];
            continue;
        }
        const QStringView rest = raw.mid(i);
        if (rest.startsWith(u"$DEFAULT_NS")) {
            out += defaultNamespace;
            i += 11;
        } else if (rest.startsWith(u"$DATACONTRACT")) {
            out += dataContractHost + QStringLiteral("/2004/07/") + argument(i + 13, u"$DATACONTRACT");
        } else if (rest.startsWith(u"$SERIALIZATION")) {
            out += serializationHost;
            i += 14;
        } else if (rest.startsWith(u"$SERVICE")) {
            out += serviceHost(argument(i + 8, u"$SERVICE"));
        } else {
            throw ContractError(QStringLiteral("unknown placeholder in '%1'").arg(raw));
        }
    }
    return out;
}

}  // namespace vx::services
