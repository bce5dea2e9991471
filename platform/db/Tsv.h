#pragma once
// Cells of tab-separated tables: tabs, line breaks and backslashes inside a
// value are escaped so that a row stays one line.

#include <QString>

namespace vx::db {

inline QString tsvCell(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('\t')) out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
        else out += c;
    }
    return out;
}

}  // namespace vx::db
