/*
 * Gives each parameter name of a statement the value bound under it, in the order the names come.
 * matchParams looks each name up among the BoundParams, comparing letters without regard to case
 * and taking the first match. typedParamValue then converts the value as the parameter's declared
 * field type requires. The result holds one value per name, a repeated name included.
 */
#include "platform/db/ParamValues.h"

#include "platform/Exception.h"

#include <algorithm>
#include <cctype>

namespace vx::db {

namespace {

bool sameName(const std::string& a, const std::string& b) {
    // Lengths are compared first, then each byte is compared after std::toupper.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

bool blank(const std::string& s) {
    // An empty string is blank too, since all_of holds on an empty range.
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

Variant typedParamValue(const BoundParam& param) {
    Variant v = param.value;
    switch (param.type) {
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Currency:
        if (v.kind() == Variant::Kind::Text) {
            double d = 0;
            // Blank text, "" included, binds a numeric parameter as null instead of failing.
            if (blank(v.text())) v = Variant();
            else if (parseNumber(QString::fromStdString(v.text()), d)) v = Variant(d);
            else throw EDatabaseError("ORA-01722: invalid number");
        } else if (v.kind() == Variant::Kind::Date) {
            // A date bound to a numeric type becomes its days value.
            v = Variant(v.date().days);
        }
        break;
    case FieldType::Date:
    case FieldType::DateTime:
        // Empty text stays text for date types; only nonempty text is converted.
        if (v.kind() == Variant::Kind::Text && !v.text().empty()) v = Variant(v.toDateTime());
        else if (v.kind() == Variant::Kind::Number) v = Variant(DateTime{v.number()});
        break;
    case FieldType::String:
    case FieldType::Memo:
        // Numbers and dates given to a text type become their UTF-8 text.
        if (v.kind() == Variant::Kind::Number || v.kind() == Variant::Kind::Date) v = Variant(v.toUtf8());
        break;
    // Unknown and every other type keep the value's own kind.
    default: break;
    }
    return v;
}

std::vector<Variant> matchParams(const std::vector<std::string>& names, const std::vector<BoundParam>& params) {
    std::vector<Variant> values;
    values.reserve(names.size());
    for (const std::string& name : names) {
        const auto found =
            std::find_if(params.begin(), params.end(), [&](const BoundParam& p) { return sameName(p.name, name); });
        // The '%' test is reached only when no bound value has that name; a bound value is used
        // even then.
        if (found == params.end() && !name.empty() && name.front() == '%') {
            values.emplace_back();  // a PL/SQL variable of the block: the block sets it
            continue;
        }
        // One missing name fails the whole call, and no values are returned.
        if (found == params.end()) throw EDatabaseError("ORA-01008: not all variables bound");
        values.push_back(typedParamValue(*found));
    }
    return values;
}

}  // namespace vx::db
