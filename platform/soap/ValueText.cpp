/*
 * Converts simple values between their wire text and Value alternatives, in both directions.
 * valueToText picks the text by the alternative the Value holds, except for enumerations, where it
 * goes through the enumeration type. valueFromText instead dispatches on the declared built-in
 * type and checks the text's range and lexical form. anyValueType maps a held alternative to the
 * built-in type an untyped scalar is sent as. The two file-local helpers give doubles their
 * special spellings and make integer parsing strict.
 */
#include "platform/soap/ValueText.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace vx::soap {
namespace {

// NaN and the infinities get their schema spellings. Other values use max_digits10 (17)
// significant digits, so reading the text back gives the same double.
QString doubleText(double d) {
    if (std::isnan(d)) return QStringLiteral("NaN");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return QString::number(d, 'g', std::numeric_limits<double>::max_digits10);
}

// The text is trimmed and one leading '+' is removed before parsing. A "+-" or "+ " start is
// refused explicitly, because the rest ("-5", " 5") would parse on its own. Example: "+42" with
// the range 0..255 gives 42; "300" is out of range and gives nullopt.
std::optional<qint64> integerIn(QStringView text, qint64 low, qint64 high) {
    bool ok = false;
    const QStringView t = text.trimmed();
    const qint64 v = (t.startsWith(u'+') ? t.mid(1) : t).toLongLong(&ok);
    if (!ok || v < low || v > high || t.startsWith(u"+-") || t.startsWith(u"+ ")) return std::nullopt;
    return v;
}

}  // namespace

// The case numbers are indexes into the Value variant: 2 qint64, 3 bool, 4 double, 5 Decimal, 6
// DateTime, 8 QByteArray. Null, QString, EnumValue, records and arrays all fall back to String.
Builtin anyValueType(const Value& value) {
    switch (value.index()) {
        case 2: return Builtin::Long;
        case 3: return Builtin::Boolean;
        case 4: return Builtin::Double;
        case 5: return Builtin::Decimal;
        case 6: return Builtin::DateTime;
        case 8: return Builtin::Base64Binary;
        default: return Builtin::String;
    }
}

// For an enumeration type the value must hold an EnumValue; std::get throws
// std::bad_variant_access otherwise. Null, record and array values give an empty string.
QString valueToText(const TypeInfo& type, const Value& value) {
    if (type.kind() == TypeKind::Enum) {
        const auto& e = static_cast<const EnumType&>(type);
        const int ordinal = std::get<EnumValue>(value).ordinal;
        return e.text(ordinal);
    }
    if (const auto* s = std::get_if<QString>(&value)) return *s;
    if (const auto* n = std::get_if<qint64>(&value)) return QString::number(*n);
    if (const auto* b = std::get_if<bool>(&value)) return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (const auto* d = std::get_if<double>(&value)) return doubleText(*d);
    if (const auto* dec = std::get_if<Decimal>(&value)) return dec->text();
    if (const auto* dt = std::get_if<DateTime>(&value)) return dt->toText();
    if (const auto* bytes = std::get_if<QByteArray>(&value)) return QString::fromLatin1(bytes->toBase64());
    return {};
}

std::optional<Value> valueFromText(const TypeInfo& type, QStringView text, QString* error) {
    // Only the first 64 characters of the rejected text are quoted, which keeps error messages
    // short for long input.
    auto fail = [&](const QString& what) -> std::optional<Value> {
        if (error) *error = QStringLiteral("'%1' is not %2").arg(text.left(64).toString(), what);
        return std::nullopt;
    };
    if (type.kind() == TypeKind::Enum) {
        const int ordinal = static_cast<const EnumType&>(type).ordinalOf(text.trimmed());
        if (ordinal < 0) return fail(QStringLiteral("a value of the enumeration %1").arg(type.xmlName()));
        return Value(EnumValue{ordinal});
    }
    // String-like types keep the text exactly as given, untrimmed. Every other branch trims or
    // strips white space before checking.
    switch (type.valueType()) {
        case Builtin::String:
        case Builtin::AnyType:
        case Builtin::Xml:
            return Value(text.toString());
        case Builtin::Int:
            if (auto v = integerIn(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()))
                return Value(*v);
            return fail(QStringLiteral("an int"));
        case Builtin::Long:
            if (auto v = integerIn(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()))
                return Value(*v);
            return fail(QStringLiteral("a long"));
        case Builtin::Short:
            if (auto v = integerIn(text, -32768, 32767)) return Value(*v);
            return fail(QStringLiteral("a short"));
        case Builtin::UnsignedByte:
            if (auto v = integerIn(text, 0, 255)) return Value(*v);
            return fail(QStringLiteral("an unsignedByte"));
        case Builtin::Boolean: {
            const QStringView t = text.trimmed();
            if (t == u"true" || t == u"1") return Value(true);
            if (t == u"false" || t == u"0") return Value(false);
            return fail(QStringLiteral("a boolean"));
        }
        case Builtin::Double:
        case Builtin::Float: {
            // Float is parsed and stored as a double, with no narrower range check. Any text
            // containing a comma is refused, so a grouping separator is never accepted.
            const QStringView t = text.trimmed();
            if (t == u"INF") return Value(std::numeric_limits<double>::infinity());
            if (t == u"-INF") return Value(-std::numeric_limits<double>::infinity());
            if (t == u"NaN") return Value(std::numeric_limits<double>::quiet_NaN());
            bool ok = false;
            const double d = QLocale::c().toDouble(t, &ok);
            if (!ok || t.contains(u',')) return fail(QStringLiteral("a double"));
            return Value(d);
        }
        case Builtin::Decimal:
            if (auto d = Decimal::fromText(text)) return Value(*d);
            return fail(QStringLiteral("a decimal"));
        case Builtin::DateTime:
            if (auto d = DateTime::fromText(text)) return Value(*d);
            return fail(QStringLiteral("a dateTime"));
        // White space is skipped and any non-ASCII character fails at once. The remaining bytes
        // must decode without error.
        case Builtin::Base64Binary: {
            QByteArray raw;
            raw.reserve(text.size());
            for (const QChar c : text) {
                if (c.isSpace()) continue;
                if (c.unicode() > 127) return fail(QStringLiteral("base64Binary"));
                raw += static_cast<char>(c.unicode());
            }
            auto decoded = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) return fail(QStringLiteral("base64Binary"));
            return Value(std::move(decoded.decoded));
        }
    }
    // Reached by a built-in value type that the switch does not list.
    return fail(QStringLiteral("a simple value"));
}

}  // namespace vx::soap
