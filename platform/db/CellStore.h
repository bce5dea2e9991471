#pragma once
// Compact storage of a result's values: one small cell per value and one
// byte arena for texts and binaries, so that reading a large result costs no
// allocation per row. Cells are written once; a changed row gets new cells.

#include "platform/db/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx::db {

class CellStore {
public:
    using Index = std::uint32_t;

    // A store takes over the memory that the last store destroyed on this
    // thread left behind: reopening a large result then touches pages that are
    // already mapped instead of faulting in a fresh arena on every open.
    CellStore() { adoptSpare(); }
    ~CellStore() { giveSpare(); }
    CellStore(const CellStore&) = delete;
    CellStore& operator=(const CellStore&) = delete;

    void clear() {
        cells_.clear();
        arena_.clear();
        if (cells_.capacity() == 0) adoptSpare();
    }
    void reserve(std::size_t cells) { cells_.reserve(cells); }
    Index size() const { return static_cast<Index>(cells_.size()); }

    void appendNull() { cells_.push_back(Cell{}); }
    void appendNumber(double v) {
        Cell c;
        c.kind = Variant::Kind::Number;
        c.number = v;
        cells_.push_back(c);
    }
    void appendDate(DateTime d) {
        Cell c;
        c.kind = Variant::Kind::Date;
        c.number = d.days;
        cells_.push_back(c);
    }
    void appendText(std::string_view s) { appendBytes(Variant::Kind::Text, s); }
    void appendBinary(std::string_view s) { appendBytes(Variant::Kind::Binary, s); }
    void append(const Variant& v);

    Variant value(Index i) const;
    bool isNull(Index i) const { return cells_[i].kind == Variant::Kind::Null; }

private:
    struct Cell {
        Variant::Kind kind = Variant::Kind::Null;
        std::uint32_t length = 0;
        union {
            double number = 0;
            std::uint64_t offset;
        };
    };
    void appendBytes(Variant::Kind kind, std::string_view s);
    void adoptSpare();
    void giveSpare();

    std::vector<Cell> cells_;
    std::string arena_;
};

}  // namespace vx::db
