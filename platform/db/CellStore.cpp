/*
 * Manages the store's memory: values go into blocks of 65,536 twelve-byte cells, and texts and
 * binaries go into shared byte blocks that a cell addresses by block and offset. Blocks given up
 * by clear or the destructor are kept in a per-thread spare pool of at most 512 MB, which later
 * stores on the same thread draw from before allocating.
 */
#include "platform/db/CellStore.h"

#include "platform/Exception.h"

#include <algorithm>

namespace vx::db {

// Blocks kept for the next store on this thread; at most this much is kept.
constexpr std::size_t kMaxSpareBytes = std::size_t{512} << 20;

// total counts the bytes of every kept block, cells and bytes together, against kMaxSpareBytes.
struct CellStore::Spare {
    std::vector<std::unique_ptr<Cell[]>> cells;
    std::vector<ByteBlock> bytes;
    std::size_t total = 0;
};

// A store never moves between threads: each thread keeps its own spare blocks.
CellStore::Spare& CellStore::spare() {
    thread_local Spare blocks;
    return blocks;
}

void CellStore::clear() {
    giveSpare();
    size_ = 0;
}

void CellStore::giveSpare() {
    Spare& kept = spare();
    for (auto& block : cellBlocks_) {
        // Cell blocks are kept until the next one would pass the cap, and the rest are freed by
        // clear(). One block is 65,536 × 12 = 768 KB, so at most 682 fit when no byte blocks are
        // kept.
        if (kept.total + kCellsPerBlock * sizeof(Cell) > kMaxSpareBytes) break;
        kept.total += kCellsPerBlock * sizeof(Cell);
        kept.cells.push_back(std::move(block));
    }
    cellBlocks_.clear();
    for (auto& block : byteBlocks_) {
        // Only standard-sized byte blocks are kept, because a spare is reused only for values up
        // to kByteBlock; used is reset so that the next owner writes from the start.
        if (block.capacity != kByteBlock || kept.total + kByteBlock > kMaxSpareBytes) continue;
        kept.total += kByteBlock;
        block.used = 0;
        kept.bytes.push_back(std::move(block));
    }
    byteBlocks_.clear();
}

void CellStore::addCellBlock() {
    if (size_ == ~Index{0}) throw EDatabaseError(QStringLiteral("A result of more than 4 billion values cannot be read"));
    Spare& kept = spare();
    if (!kept.cells.empty()) {
        cellBlocks_.push_back(std::move(kept.cells.back()));
        kept.cells.pop_back();
        kept.total -= kCellsPerBlock * sizeof(Cell);
    } else {
        cellBlocks_.push_back(std::make_unique_for_overwrite<Cell[]>(kCellsPerBlock));
    }
}

void CellStore::appendBytes(Variant::Kind kind, std::string_view s) {
    if (s.size() > Cell::kMaxLength)
        throw EDatabaseError(QStringLiteral("A value of more than 512 MB cannot be read"));
    // A value is never split across blocks: when the current block lacks room, a new one is taken
    // and the old block's tail stays unused.
    if (byteBlocks_.empty() || byteBlocks_.back().capacity - byteBlocks_.back().used < s.size()) {
        Spare& kept = spare();
        // A longer value gets a block of exactly its size, for example 300 KB for a 300 KB text,
        // while a 10-byte text gets a spare or a fresh 256 KB block.
        if (s.size() <= kByteBlock && !kept.bytes.empty()) {
            byteBlocks_.push_back(std::move(kept.bytes.back()));
            kept.bytes.pop_back();
            kept.total -= kByteBlock;
        } else {
            const std::size_t capacity = std::max(s.size(), kByteBlock);
            byteBlocks_.push_back({std::make_unique_for_overwrite<char[]>(capacity), capacity, 0});
        }
    }
    ByteBlock& block = byteBlocks_.back();
    Cell c = Cell::make(kind, static_cast<std::uint32_t>(s.size()));
    // Storing the block's index and offset instead of a pointer keeps the cell valid when
    // byteBlocks_ grows and reallocates.
    c.payload[0] = static_cast<std::uint32_t>(byteBlocks_.size() - 1);
    c.payload[1] = static_cast<std::uint32_t>(block.used);
    // The copy is skipped for an empty value, whose data pointer may be null; the cell still
    // records length zero.
    if (!s.empty()) std::memcpy(block.data.get() + block.used, s.data(), s.size());
    block.used += s.size();
    push(c);
}

std::string_view CellStore::bytesOf(const Cell& c) const {
    const ByteBlock& block = byteBlocks_[c.payload[0]];
    return {block.data.get() + c.payload[1], c.length()};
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
    const Cell& c = cell(i);
    switch (c.kind()) {
    case Variant::Kind::Null: return Variant();
    case Variant::Kind::Number: return Variant(c.number());
    case Variant::Kind::Date: return Variant(DateTime{c.number()});
    case Variant::Kind::Text: return Variant(std::string(bytesOf(c)));
    case Variant::Kind::Binary: return Variant(Bytes{std::string(bytesOf(c))});
    }
    return Variant();
}

}  // namespace vx::db
