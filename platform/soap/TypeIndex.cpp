/*
 * Implements the two-name type index with linear probing. hashOf mixes the two names, and probe
 * walks the slots from the hash until it meets the key or a free slot. Each occupied slot holds
 * the indices of the first and last entries of a chain that insert appends to. Because slots hold
 * entry indices rather than pointers, grow can rehash the slots without touching entries_.
 */
#include "platform/soap/TypeIndex.h"

#include "platform/soap/NameHash.h"

#include <algorithm>
#include <bit>

namespace vx::soap {

TypeIndex::TypeIndex(KeyOf keyOf, std::size_t capacity)
    : keyOf_(keyOf), slots_(std::bit_ceil(std::max<std::size_t>(capacity, 2))) {
    entries_.reserve(slots_.size() * 3 / 4);
}

std::uint64_t TypeIndex::hashOf(QStringView first, QStringView second) {
    // The second name (class or XML name) tells keys apart; of the first (unit or a long
    // namespace URI) its length and last characters suffice.
    return hashName(second, hashName(first.right(8), static_cast<std::uint64_t>(first.size())));
}

std::size_t TypeIndex::probe(std::uint64_t hash, QStringView first, QStringView second) const {
    const std::size_t mask = slots_.size() - 1;
    // The loop ends because slotFor keeps at least a quarter of the slots free.
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.first == kEnd) return i;
        if (s.hash != hash) continue;
        // A matching hash is confirmed by reading, through keyOf_, the key of the chain's first
        // type.
        const Key k = keyOf_(*entries_[s.first].type);
        if (k.second == second && k.first == first) return i;
    }
}

const TypeInfo* TypeIndex::find(QStringView first, QStringView second) const {
    const Slot& s = slots_[probe(hashOf(first, second), first, second)];
    return s.first == kEnd ? nullptr : entries_[s.first].type;
}

std::vector<const TypeInfo*> TypeIndex::findAll(QStringView first, QStringView second) const {
    std::vector<const TypeInfo*> all;
    for (std::uint32_t e = slots_[probe(hashOf(first, second), first, second)].first; e != kEnd; e = entries_[e].next)
        all.push_back(entries_[e].type);
    return all;
}

TypeIndex::Slot& TypeIndex::slotFor(const TypeInfo& type) {
    // At most three quarters full, so that probes stay short.
    if (4 * (keys_ + 1) > 3 * slots_.size()) grow();
    const Key k = keyOf_(type);
    const std::uint64_t hash = hashOf(k.first, k.second);
    Slot& s = slots_[probe(hash, k.first, k.second)];
    if (s.first == kEnd) {
        s.hash = hash;
        ++keys_;
    }
    return s;
}

const TypeInfo* TypeIndex::insertUnique(const TypeInfo& type) {
    Slot& s = slotFor(type);
    // An existing key keeps its first type, and the new type is not recorded anywhere.
    if (s.first != kEnd) return entries_[s.first].type;
    s.first = s.last = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(Entry{&type, kEnd});
    return nullptr;
}

void TypeIndex::insert(const TypeInfo& type) {
    Slot& s = slotFor(type);
    const auto added = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(Entry{&type, kEnd});
    if (s.first == kEnd) s.first = added;
    else entries_[s.last].next = added;
    s.last = added;
}

void TypeIndex::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.first == kEnd) continue;
        std::size_t i = static_cast<std::size_t>(s.hash) & mask;
        while (slots_[i].first != kEnd) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void TypeIndex::clear() {
    // Resetting the slots in place keeps the grown size, so refilling the index does not grow it
    // again.
    slots_.assign(slots_.size(), Slot{});
    entries_.clear();
    keys_ = 0;
}

}  // namespace vx::soap
