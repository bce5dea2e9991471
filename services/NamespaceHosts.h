#pragma once
// The hosts of the namespace URIs in the contract files. They belong to the
// outside parties and to their tooling, so they are settings of the caller; the
// defaults are placeholders under the reserved ".invalid" domain.

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace vx::services {

// A piece of a namespace value as written in a contract: literal text or one placeholder.
struct NamespacePart {
    enum class Kind : std::uint8_t { Text, DefaultNamespace, DataContract, Serialization, Service };
    Kind kind = Kind::Text;
    QStringView text;  // the literal text, or the placeholder's argument (empty when it takes none)
};

// Splits a contract value into its pieces; throws ContractError on an unknown or malformed placeholder.
// The pieces view `raw`.
std::vector<NamespacePart> splitNamespace(QStringView raw);

struct NamespaceHosts {
    // `$DEFAULT_NS`: the tooling's default service namespace (path "/").
    QString defaultNamespace = QStringLiteral("http://default-namespace.placeholder.invalid/");
    // `$DATACONTRACT(N)`: this host + "/2004/07/" + N.
    QString dataContractHost = QStringLiteral("http://data-contract.placeholder.invalid");
    // `$SERIALIZATION`: the serialization schema host of the service platform.
    QString serializationHost = QStringLiteral("http://serialization.placeholder.invalid");
    // `$SERVICE(key)`: a service's own host; keys without an entry get a placeholder host.
    QHash<QString, QString> serviceHosts;

    QString serviceHost(const QString& key) const;
    // What one piece stands for under these hosts.
    QString expand(NamespacePart::Kind kind, const QString& text) const;
    // Replaces the placeholders of a contract value; throws ContractError on an unknown one.
    QString expand(QStringView raw) const;
};

}  // namespace vx::services
