/*
 * Builds developer aids from the global interface and type registries: a text listing of every
 * interface and type namespace, a folder of WSDL files, and a sample request envelope for one
 * operation. The tools read interfaceRegistry() and typeRegistry() and change neither. writeWsdl
 * gives each document a placeholder service address, and sampleEnvelope fills a fresh Call through
 * SampleValues before serializing it.
 */
#include "platform/soap/RegistryTools.h"

#include "platform/soap/Call.h"
#include "platform/soap/InterfaceRegistry.h"
#include "platform/soap/SampleValues.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/TypeRegistry.h"
#include "platform/soap/WsdlWriter.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vx::soap {

QString placeholderEndpoint(const QString& iface) {
    return QStringLiteral("http://endpoint.placeholder.invalid/") + iface;
}

std::string registryListing() {
    QString text;
    const InterfaceRegistry& interfaces = interfaceRegistry();
    for (int i = 0; i < interfaces.size(); ++i) {
        const InterfaceInfo& iface = interfaces.at(i);
        // An absent encoding or SOAP action pattern prints as a dash, so every interface line
        // keeps the same six fields.
        text += QStringLiteral("interface %1 ops=%2 style=%3 encoding=%4 ns=%5 action=%6\n")
                    .arg(iface.name())
                    .arg(iface.operations().size())
                    .arg(iface.style() == InvokeStyle::Document ? QStringLiteral("document") : QStringLiteral("rpc"))
                    .arg(iface.encoding().value_or(QStringLiteral("-")))
                    .arg(iface.ns())
                    .arg(iface.soapActionPattern().value_or(QStringLiteral("-")));
    }
    for (const NamespaceSummary& s : typeRegistry().summary())
        text += QStringLiteral("types %1 records=%2 arrays=%3 enums=%4 simple=%5\n")
                    .arg(s.ns)
                    .arg(s.records)
                    .arg(s.arrays)
                    .arg(s.enums)
                    .arg(s.simple);
    return text.toStdString();
}

void writeWsdl(const QString& dir) {
    // mkpath also succeeds when the folder already exists, so only a real failure to create it
    // throws.
    if (!QDir().mkpath(dir)) throw SoapError(QStringLiteral("Cannot create the folder %1").arg(dir));
    const auto save = [&dir](const QString& name, const QByteArray& bytes) {
        // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file
        // of that name as it was. Open, write and commit failures all throw with the file name and
        // Qt's error text.
        QSaveFile file(QDir(dir).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
            throw SoapError(QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
    };
    const InterfaceRegistry& interfaces = interfaceRegistry();
    bool encoded = false;
    for (int i = 0; i < interfaces.size(); ++i) {
        const InterfaceInfo& iface = interfaces.at(i);
        save(iface.name() + QStringLiteral(".wsdl"), wsdlDocument(iface, typeRegistry(), placeholderEndpoint(iface.name())));
        // Any rpc-style interface sets the flag. The encoding schema is then written once after
        // the loop, however many interfaces need it.
        encoded = encoded || iface.style() == InvokeStyle::Rpc;
    }
    // The encoded interfaces import it from beside them.
    if (encoded) save(QLatin1String(kSoapEncodingSchemaFile), soapEncodingSchema());
}

std::string sampleEnvelope(const QString& iface, const QString& op) {
    Call call = Call::of(iface, op);
    // A new SampleValues for each call gives every envelope the full record budget.
    SampleValues().fill(call);
    const QByteArray envelope = call.envelope();
    // Copying with the explicit size keeps any zero bytes in the envelope.
    return std::string(envelope.constData(), static_cast<std::size_t>(envelope.size()));
}

}  // namespace vx::soap
