#pragma once
// Checks a WSDL document with a standard tool: its embedded XML Schemas are taken
// out into files of their own (imports pointed at each other), compiled by
// `xmllint --schema`, and optional instance documents are validated against them.
// Header-only: shared by the tests of the SOAP layer and of the services.

#include "platform/soap/WsdlWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

namespace vx::soap::test {

inline bool hasXmllint() { return !QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty(); }

struct SchemaCheckResult {
    bool ok = false;
    QString output;
};

class SchemaCheck {
public:
    // Takes the schemas out of `wsdl` into a private folder.
    explicit SchemaCheck(const QByteArray& wsdl) {
        const QString xsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
        // First pass: the namespaces, to name the files.
        {
            QXmlStreamReader in(wsdl);
            while (!in.atEnd())
                if (in.readNext() == QXmlStreamReader::StartElement && in.namespaceUri() == xsd && in.name() == u"schema")
                    files_.insert(in.attributes().value(QStringLiteral("targetNamespace")).toString(),
                                  QStringLiteral("schema%1.xsd").arg(files_.size()));
        }
        // The SOAP encoding schema as the WSDL writer ships it beside the documents.
        files_.insert(QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/"),
                      QLatin1String(vx::soap::kSoapEncodingSchemaFile));
        writeFile(QLatin1String(vx::soap::kSoapEncodingSchemaFile), vx::soap::soapEncodingSchema());
        // Second pass: copy each schema element with everything below it.
        QXmlStreamReader in(wsdl);
        while (!in.atEnd()) {
            if (in.readNext() != QXmlStreamReader::StartElement || in.namespaceUri() != xsd || in.name() != u"schema")
                continue;
            const QString ns = in.attributes().value(QStringLiteral("targetNamespace")).toString();
            QByteArray text;
            QXmlStreamWriter out(&text);
            int depth = 0;
            do {
                if (in.isStartElement()) {
                    ++depth;
                    for (const auto& d : in.namespaceDeclarations())
                        out.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
                    out.writeStartElement(in.namespaceUri().toString(), in.name().toString());
                    const bool import = in.namespaceUri() == xsd && in.name() == u"import";
                    for (const auto& a : in.attributes())
                        if (!import || a.name() != u"schemaLocation")
                            out.writeAttribute(a.namespaceUri().toString(), a.name().toString(), a.value().toString());
                    if (import) {
                        const QString imported = in.attributes().value(QStringLiteral("namespace")).toString();
                        if (files_.contains(imported)) out.writeAttribute(QStringLiteral("schemaLocation"), files_[imported]);
                    }
                } else if (in.isEndElement()) {
                    --depth;
                    out.writeEndElement();
                } else if (in.isCharacters() && !in.isWhitespace()) {
                    out.writeCharacters(in.text().toString());
                }
                if (depth == 0) break;
                in.readNext();
            } while (!in.atEnd());
            writeFile(files_[ns], text);
        }
        // The driver imports every schema and declares a probe element of its own.
        QByteArray driver = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:driver\">";
        for (auto it = files_.cbegin(); it != files_.cend(); ++it)
            driver += "<xs:import namespace=\"" + it.key().toUtf8() + "\" schemaLocation=\"" + it.value().toUtf8() + "\"/>";
        driver += "<xs:element name=\"probe\" type=\"xs:string\"/></xs:schema>";
        writeFile(QStringLiteral("driver.xsd"), driver);
    }

    int schemaCount() const { return static_cast<int>(files_.size()) - 1; }

    // Compiles the schemas and validates the instances (a probe document when none is given).
    SchemaCheckResult validate(const std::vector<QByteArray>& instances = {}) {
        QStringList args{QStringLiteral("--noout"), QStringLiteral("--schema"), dir_.filePath(QStringLiteral("driver.xsd"))};
        if (instances.empty()) {
            writeFile(QStringLiteral("probe.xml"), "<d:probe xmlns:d=\"urn:driver\">x</d:probe>");
            args << dir_.filePath(QStringLiteral("probe.xml"));
        }
        for (std::size_t i = 0; i < instances.size(); ++i) {
            const QString name = QStringLiteral("instance%1.xml").arg(i);
            writeFile(name, instances[i]);
            args << dir_.filePath(name);
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("xmllint"), args);
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, QString::fromUtf8(p.readAll())};
    }

private:
    void writeFile(const QString& name, const QByteArray& text) {
        QFile f(dir_.filePath(name));
        if (f.open(QIODevice::WriteOnly)) f.write(text);
    }

    QTemporaryDir dir_;
    QHash<QString, QString> files_;  // namespace -> file
};

}  // namespace vx::soap::test
