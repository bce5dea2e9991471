#include "platform/db/CellStore.h"

#include "platform/Exception.h"

#include <limits>

namespace vx::db {

namespace {

// Memory kept for the next store on this thread; at most this much is kept.
constexpr std::size_t kMaxSpareBytes = std::size_t{512} << 20;

template <typename Cell>
struct Spare {
    std::vector<Cell> cells;
    std::string arena;
};

template <typename Cell>
Spare<Cell>& spareOf() {
    thread_local Spare<Cell> spare;
    return spare;
}

}  // namespace

void CellStore::adoptSpare() {
    auto& spare = spareOf<Cell>();
    if (cells_.capacity() == 0 && spare.cells.capacity() > 0) {
        cells_.swap(spare.cells);
        cells_.clear();
    }
    if (arena_.capacity() < spare.arena.capacity()) {
        arena_.swap(spare.arena);
        arena_.clear();
    }
}

void CellStore::giveSpare() {
    auto& spare = spareOf<Cell>();
    if (cells_.capacity() > spare.cells.capacity() && cells_.capacity() * sizeof(Cell) <= kMaxSpareBytes) {
        cells_.clear();
        spare.cells.swap(cells_);
    }
    if (arena_.capacity() > spare.arena.capacity() && arena_.capacity() <= kMaxSpareBytes) {
        arena_.clear();
        spare.arena.swap(arena_);
    }
}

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
