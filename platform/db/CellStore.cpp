#include "platform/db/CellStore.h"

#include "platform/Exception.h"

#include <limits>

namespace vx::db {

void CellStore::appendBytes(Variant::Kind kind, std::string_view s) {
    if (s.size() > std::numeric_limits<std::uint32_t>::max())
        throw EDatabaseError(QStringLiteral("A value of more than 4 GB cannot be read"));
    Cell c;
    c.kind = kind;
    c.length = static_cast<std::uint32_t>(s.size());
    c.offset = arena_.size();
    arena_.append(s.data(), s.size());
    cells_.push_back(c);
}

void CellStore::append(const Variant& v) {
    switch (v.kind()) {
    case Variant::Kind::Null: appendNull(); break;
    case Variant::Kind::Number: appendNumber(v.number()); break;
    case Variant::Kind::Date: appendDate(v.date()); break;
    case Variant::Kind::Text: appendText(v.text()); break;
    case Variant::Kind::Binary: appendBinary(v.bytes().data); break;
    }
}

Variant CellStore::value(Index i) const {
    const Cell& c = cells_[i];
    switch (c.kind) {
    case Variant::Kind::Null: return Variant();
    case Variant::Kind::Number: return Variant(c.number);
    case Variant::Kind::Date: return Variant(DateTime{c.number});
    case Variant::Kind::Text: return Variant(std::string(arena_.data() + c.offset, c.length));
    case Variant::Kind::Binary: return Variant(Bytes{std::string(arena_.data() + c.offset, c.length)});
    }
    return Variant();
}

}  // namespace vx::db
