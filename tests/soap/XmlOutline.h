#pragma once
// An outline of an XML document for assertions: one line per element, two blanks
// per level, "{namespace}name", " nil" for a nil marker, " type=..." for xsi:type
// and "=text". Header-only: shared by the tests of the SOAP layer and of the services.

#include "platform/soap/XmlNamespaces.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <QXmlStreamReader>

#include <ostream>

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace vx::soap::test {

inline QStringList outline(const QByteArray& xml) {
    QStringList lines;
    QXmlStreamReader in(xml);
    int depth = 0;
    while (!in.atEnd()) {
        const auto token = in.readNext();
        if (token == QXmlStreamReader::StartElement) {
            QString line = QString(depth * 2, u' ') + u'{' + in.namespaceUri().toString() + u'}' + in.name().toString();
            const auto attributes = in.attributes();
            if (attributes.value(xmlns::kSchemaInstance, QStringLiteral("nil")) == u"true") line += QStringLiteral(" nil");
            const QString type = attributes.value(xmlns::kSchemaInstance, QStringLiteral("type")).toString();
            if (!type.isEmpty()) line += QStringLiteral(" type=") + type.mid(type.indexOf(u':') + 1);
            lines << line;
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters && !in.isWhitespace()) {
            lines.last() += u'=' + in.text().toString();
        }
    }
    EXPECT_FALSE(in.hasError()) << in.errorString().toStdString() << "\n" << xml.toStdString();
    return lines;
}


}  // namespace vx::soap::test
