/*
 * Builds and edits the lookup statements as text and never runs them. The caller's statement is
 * wrapped with two comment markers. insertWhereLine and replaceOrderBy find the last of each
 * marker and swap the search and sort lines in place, so the lines must come from wrappedStatement
 * or reportStatement. toggledSortStatement instead works on one flat string with no markers.
 */
#include "framework/LookupStatement.h"

#include "platform/Exception.h"

namespace vx::framework::lookup {

namespace {

// Adds `shift` to each code unit from `from` to `to`. Example: upperAscii("ação") gives "AçãO",
// because the accented letters lie outside a to z.
QString mapAscii(const QString& s, char from, char to, int shift) {
    QString out = s;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= static_cast<char16_t>(from) && u <= static_cast<char16_t>(to)) c = QChar(static_cast<char16_t>(u + shift));
    }
    return out;
}

// Index of the last line that contains `marker`; -1 when none does.
qsizetype lastLineWith(const QStringList& lines, const QString& marker) {
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].contains(marker)) return i;
    return -1;
}

// The text less its last two characters (the CR LF that ends a statement's last line).
QString lessLineEnd(const QString& s) { return s.size() >= 2 ? s.chopped(2) : QString(); }

}  // namespace

QString upperAscii(const QString& s) { return mapAscii(s, 'a', 'z', 'A' - 'a'); }
QString lowerAscii(const QString& s) { return mapAscii(s, 'A', 'Z', 'a' - 'A'); }

QString quotedIdentifier(const QString& name) {
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString Predicado(const QString& operador, const QString& valor) {
    QString v = valor;
    // Example: "=" with " O'Neil " gives = 'O''Neil' and "Contendo" gives LIKE '%O''Neil%'. Any
    // other operator is written unchanged before the literal.
    v.remove(QChar(0));
    v = v.trimmed();
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (operador == QLatin1String("Contendo")) return QStringLiteral("LIKE '%") + v + QStringLiteral("%' ");
    if (operador == QLatin1String("Iniciado")) return QStringLiteral("LIKE '") + v + QStringLiteral("%' ");
    if (operador == QLatin1String("Finalizado")) return QStringLiteral("LIKE '%") + v + QStringLiteral("' ");
    return operador + QStringLiteral(" '") + v + QStringLiteral("' ");
}

QStringList wrappedStatement(const QString& sql, const QString& orderField) {
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), QString::fromLatin1(kWhereMarker),
                      QString::fromLatin1(kOrderByMarker)};
    // Only here is the sort field trimmed. replaceOrderBy quotes its field as given.
    if (!orderField.isEmpty()) lines << QStringLiteral("ORDER BY ") + quotedIdentifier(orderField.trimmed());
    return lines;
}

QStringList reportStatement(const QString& sql) {
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "), QString::fromLatin1(kWhereMarker),
            QString::fromLatin1(kOrderByMarker)};
}

QString searchColumn(const QString& field, SearchCase option) {
    const QString q = quotedIdentifier(field);
    switch (option) {
    case SearchCase::Upper: return QStringLiteral("Upper(") + q + QLatin1Char(')');
    case SearchCase::Lower: return QStringLiteral("Lower(") + q + QLatin1Char(')');
    case SearchCase::Identical: break;
    }
    return q;
}

QString searchValue(const QString& text, SearchCase option) {
    switch (option) {
    case SearchCase::Upper: return upperAscii(text);
    case SearchCase::Lower: return lowerAscii(text);
    case SearchCase::Identical: break;
    }
    return text;
}

void insertWhereLine(QStringList& lines, const QString& field, SearchCase option, const QString& operador,
                     const QString& text) {
    const QString where = QString::fromLatin1(kWhereMarker);
    const qsizetype iw = lastLineWith(lines, where);
    const qsizetype io = lastLineWith(lines, QString::fromLatin1(kOrderByMarker));
    // A missing ORDER BY marker gives io -1, which is below iw, so this throws just as it does for
    // a missing WHERE marker.
    if (iw < 0 || io < iw) throw Exception(QStringLiteral("A instrução da pesquisa não tem as marcas de cláusula."));
    // Trace: with markers at 3 and 4, one line is removed, and the two inserts at 3 leave the
    // marker, the WHERE line, then the ORDER BY marker. A second search then removes two lines, so
    // the search line is replaced rather than added.
    lines.remove(iw, io - iw);
    lines.insert(iw, QStringLiteral("WHERE ") + searchColumn(field, option) + QLatin1Char(' ') +
                         Predicado(operador, searchValue(text, option)));
    lines.insert(iw, where);
}

void replaceOrderBy(QStringList& lines, const QString& field) {
    const qsizetype io = lastLineWith(lines, QString::fromLatin1(kOrderByMarker));
    if (io < 0) throw Exception(QStringLiteral("A instrução da pesquisa não tem as marcas de cláusula."));
    // Cutting the list at the marker drops the marker and any sort lines after it, and both are
    // then written again.
    lines.resize(io);
    lines << QString::fromLatin1(kOrderByMarker) << QStringLiteral("ORDER BY ") + quotedIdentifier(field);
}

QString activeFilterLine(const QString& activeField, bool ativos, bool inativos) {
    // Both options set, or neither, give no filter line.
    if (ativos && !inativos) return QStringLiteral(" AND ") + activeField + QStringLiteral(" = 1 ");
    if (inativos && !ativos) return QStringLiteral(" AND ") + activeField + QStringLiteral(" = 0 ");
    return {};
}

QString impliedActiveField(const QString& given, const QString& sql) {
    if (given.isEmpty() && sql.toUpper().contains(QLatin1String("ATIVO"))) return QStringLiteral("ATIVO");
    return given;
}

bool isRowId(const QString& fieldName) { return fieldName.toUpper() == QLatin1String("ROWID"); }

QString wordSearchParameter(const QString& text, WordSearchMode mode) {
    // Example: " abc " gives %ABC% for Contains, ABC% for StartsWith and %ABC for EndsWith.
    const QString s = upperAscii(text.trimmed());
    switch (mode) {
    case WordSearchMode::Contains: return QLatin1Char('%') + s + QLatin1Char('%');
    case WordSearchMode::StartsWith: return s + QLatin1Char('%');
    case WordSearchMode::EndsWith: break;
    }
    return QLatin1Char('%') + s;
}

QString toggledSortStatement(const QString& text, const QString& field) {
    const QString lower = text.toLower();
    // The first "where" and the first "order by" anywhere in the text are used. 6 and 9 are the
    // lengths of "where " and "order by ".
    const qsizetype w = lower.indexOf(QLatin1String("where"));
    const qsizetype o = lower.indexOf(QLatin1String("order by"));
    QString head = text, condition, oldSort;
    if (w >= 0) {
        head = text.left(w);
        const qsizetype from = w + 6;
        condition = o >= 0 ? (o > from ? text.mid(from, o - from) : QString()) : lessLineEnd(text.mid(from));
    } else if (o >= 0) {
        head = text.left(o);
    }
    if (o >= 0) oldSort = lessLineEnd(text.mid(o + 9));

    QString n = head;
    if (!condition.trimmed().isEmpty()) n += QStringLiteral(" where ") + condition.trimmed();
    const QString q = quotedIdentifier(field);
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    const QString direction = text.contains(QStringLiteral(" order by ") + q + ascending)
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : ascending;
    // When the old sort is exactly the quoted column with no direction, no sort is written.
    if (oldSort != q) n += QStringLiteral(" order by ") + q + direction;
    return n;
}

}  // namespace vx::framework::lookup
