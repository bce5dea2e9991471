/*
 * Writes one tab-separated row per placed item: 1-based page number, line, column, style code and
 * escaped text. Rows follow the stored order of pages and items.
 */
#include "platform/dotmatrix/ItemsTsv.h"

namespace vx::dotmatrix {

namespace {

// Escapes UTF-8 bytes. Multi-byte sequences never contain these ASCII bytes, so non-ASCII text
// passes unchanged, and a doubled backslash keeps literal text such as "\t" distinct from an
// escaped tab.
void appendEscaped(QByteArray& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
}

}  // namespace

QByteArray itemsTsv(const PageModel& job) {
    QByteArray out = "page\tline\tcolumn\tstyle\ttext\n";
    for (std::size_t p = 0; p < job.pages.size(); ++p) {
        for (const PlacedItem& item : job.pages[p].items) {
            out += QByteArray::number(static_cast<qulonglong>(p + 1));
            out += '\t';
            out += QByteArray::number(item.line);
            out += '\t';
            out += QByteArray::number(item.column);
            out += '\t';
            out += item.style.code().toLatin1();
            out += '\t';
            appendEscaped(out, item.text);
            out += '\n';
        }
    }
    return out;
}

}  // namespace vx::dotmatrix
