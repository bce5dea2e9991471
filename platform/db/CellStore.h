#pragma once
// Compact storage of a result's values: one small cell per value and blocks
// of bytes for texts and binaries, so that reading a large result costs no
// allocation per row and holds little beyond the values themselves. Cells are
// written once; a changed row gets new cells.

#include "platform/db/Variant.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx::db {

class CellStore {
public:
    using Index = std::uint32_t;

    // A store takes over the blocks that the last store destroyed on this
    // thread left behind: reopening a large result then touches pages that are
    // already mapped instead of faulting in fresh memory on every open.
    CellStore() = default;
    ~CellStore() { giveSpare(); }
    CellStore(const CellStore&) = delete;
    CellStore& operator=(const CellStore&) = delete;

    void clear();
    Index size() const { return size_; }

    void appendNull() { push(Cell::make(Variant::Kind::Null, 0)); }
    void appendNumber(double v) { push(Cell::make(Variant::Kind::Number, 0, v)); }
    void appendDate(DateTime d) { push(Cell::make(Variant::Kind::Date, 0, d.days)); }
    void appendText(std::string_view s) { appendBytes(Variant::Kind::Text, s); }
    void appendBinary(std::string_view s) { appendBytes(Variant::Kind::Binary, s); }
    void append(const Variant& v);

    Variant value(Index i) const;
    bool isNull(Index i) const { return cell(i).kind() == Variant::Kind::Null; }

private:
    // Twelve bytes: the kind in the top bits of the length, then a number or
    // the place of the bytes (block, position).
    struct Cell {
        std::uint32_t kindAndLength;
        std::uint32_t payload[2];
        static constexpr unsigned kKindShift = 29;
        static constexpr std::uint32_t kMaxLength = (std::uint32_t{1} << kKindShift) - 1;
        static Cell make(Variant::Kind kind, std::uint32_t length, double number = 0) {
            Cell c;
            c.kindAndLength = (static_cast<std::uint32_t>(kind) << kKindShift) | length;
            std::memcpy(c.payload, &number, sizeof number);
            return c;
        }
        Variant::Kind kind() const { return static_cast<Variant::Kind>(kindAndLength >> kKindShift); }
        std::uint32_t length() const { return kindAndLength & kMaxLength; }
        double number() const {
            double d;
            std::memcpy(&d, payload, sizeof d);
            return d;
        }
    };
    static_assert(sizeof(Cell) == 12);

    static constexpr unsigned kCellBlockShift = 16;  // 65,536 cells a block
    static constexpr Index kCellsPerBlock = Index{1} << kCellBlockShift;
    static constexpr std::size_t kByteBlock = std::size_t{256} << 10;

    const Cell& cell(Index i) const { return cellBlocks_[i >> kCellBlockShift][i & (kCellsPerBlock - 1)]; }
    void push(const Cell& c) {
        const Index slot = size_ & (kCellsPerBlock - 1);
        if (slot == 0 && (size_ >> kCellBlockShift) == cellBlocks_.size()) addCellBlock();
        cellBlocks_[size_ >> kCellBlockShift][slot] = c;
        ++size_;
    }
    void addCellBlock();
    void appendBytes(Variant::Kind kind, std::string_view s);
    std::string_view bytesOf(const Cell& c) const;
    void giveSpare();
    struct Spare;
    static Spare& spare();

    std::vector<std::unique_ptr<Cell[]>> cellBlocks_;
    Index size_ = 0;
    // Bytes: standard blocks filled in turn; a value longer than a block gets one of its own.
    struct ByteBlock {
        std::unique_ptr<char[]> data;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    std::vector<ByteBlock> byteBlocks_;
};

}  // namespace vx::db
