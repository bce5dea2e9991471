/*
 * Turns the placeholder syntax of contract namespace values into URIs: splitNamespace cuts a value
 * into literal and placeholder pieces that view the input, and NamespaceHosts expands each piece
 * under its host settings and joins the results. expand(QStringView) is the path from text, while
 * the per-piece expand serves a caller that already holds the pieces.
 */
#include "services/NamespaceHosts.h"

#include "services/ContractError.h"

namespace vx::services {

std::vector<NamespacePart> splitNamespace(QStringView raw) {
    using Kind = NamespacePart::Kind;
    std::vector<NamespacePart> parts;
    qsizetype i = 0;
    // Reads the parenthesised argument that starts at `open`, just past the placeholder's name,
    // and moves i past the ')'. For "$SERVICE(Cargas)/x" it returns "Cargas" and leaves i on "/x".
    const auto argument = [&](qsizetype open, QStringView name) {
        const qsizetype close = raw.indexOf(u')', open);
        if (open >= raw.size() || raw[open] != u'(' || close < 0)
            throw ContractError(QStringLiteral("placeholder %1 needs an argument in parentheses: %2").arg(name, raw));
        i = close + 1;
        return raw.mid(open + 1, close - open - 1);
    };
    while (i < raw.size()) {
        if (raw[i] != u'$') {
            qsizetype end = raw.indexOf(u'$', i);
            if (end < 0) end = raw.size();
            parts.push_back({Kind::Text, raw.mid(i, end - i)});
            i = end;
            continue;
        }
        const QStringView rest = raw.mid(i);
        if (rest.startsWith(u"$DEFAULT_NS")) {
            parts.push_back({Kind::DefaultNamespace, {}});
            // A placeholder without an argument advances by the length of its name.
            i += 11;
        } else if (rest.startsWith(u"$DATACONTRACT")) {
            parts.push_back({Kind::DataContract, argument(i + 13, u"$DATACONTRACT")});
        } else if (rest.startsWith(u"$SERIALIZATION")) {
            parts.push_back({Kind::Serialization, {}});
            i += 14;
        } else if (rest.startsWith(u"$SERVICE")) {
            parts.push_back({Kind::Service, argument(i + 8, u"$SERVICE")});
        } else {
            throw ContractError(QStringLiteral("unknown placeholder in '%1'").arg(raw));
        }
    }
    return parts;
}

QString NamespaceHosts::serviceHost(const QString& key) const {
    const auto it = serviceHosts.constFind(key);
    if (it != serviceHosts.cend()) return *it;
    return QStringLiteral("http://%1.placeholder.invalid").arg(key.toLower());
}

QString NamespaceHosts::expand(NamespacePart::Kind kind, const QString& text) const {
    switch (kind) {
        case NamespacePart::Kind::Text: return text;
        case NamespacePart::Kind::DefaultNamespace: return defaultNamespace;
        case NamespacePart::Kind::DataContract: return dataContractHost + QStringLiteral("/2004/07/") + text;
        case NamespacePart::Kind::Serialization: return serializationHost;
        case NamespacePart::Kind::Service: return serviceHost(text);
    }
    return {};
}

QString NamespaceHosts::expand(QStringView raw) const {
    // A value without '$' is copied as it is and never split, so it cannot throw.
    if (!raw.contains(u'$')) return raw.toString();
    QString out;
    out.reserve(raw.size() + 48);
    for (const NamespacePart& p : splitNamespace(raw)) out += expand(p.kind, p.text.toString());
    return out;
}

}  // namespace vx::services
