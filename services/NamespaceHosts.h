#pragma once
// The hosts of the namespace URIs in the contract files. They belong to the
// outside parties and to their tooling, so they are settings of the caller; the
// defaults are placeholders under the reserved ".invalid" domain.

#include <QHash>
#include <QString>
#include <QStringView>

namespace vx::services {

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
    // Replaces the placeholders of a contract value; throws ContractError on an unknown one.
    QString expand(QStringView raw) const;
};

}  // namespace vx::services
