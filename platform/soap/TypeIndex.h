#pragma once
// An index of registered types by two of their names (unit and class name, or
// namespace and XML name), for the type registry. Open addressing in one array
// of slots, and the types of one key chained in order in one array of entries:
// registering a thousand types allocates nothing per type, and a look-up reads
// one or two slots next to each other instead of a list node.

#include "platform/soap/TypeInfo.h"

#include <QStringView>

#include <cstdint>
#include <vector>

namespace vx::soap {

class TypeIndex {
public:
    // The two names of a type that make its key.
    struct Key {
        QStringView first;
        QStringView second;
    };
    using KeyOf = Key (*)(const TypeInfo&);

    // `capacity`: the slots to start with (rounded up to a power of two), so that the
    // module's registrations do not grow it.
    TypeIndex(KeyOf keyOf, std::size_t capacity);

    // The first type added under this key; null when none was.
    const TypeInfo* find(QStringView first, QStringView second) const;
    // Every type added under this key, in order.
    std::vector<const TypeInfo*> findAll(QStringView first, QStringView second) const;
    // Adds the type under its key unless a type already holds that key: then returns that one.
    const TypeInfo* insertUnique(const TypeInfo& type);
    // Adds the type under its key, after those already there.
    void insert(const TypeInfo& type);
    // Forgets every type; keeps the capacity.
    void clear();

private:
    static constexpr std::uint32_t kEnd = UINT32_MAX;
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t first = kEnd;  // kEnd: a free slot
        std::uint32_t last = kEnd;
    };
    struct Entry {
        const TypeInfo* type;
        std::uint32_t next;  // the next entry of the same key, or kEnd
    };
    static std::uint64_t hashOf(QStringView first, QStringView second);
    // The slot holding the key, or the free slot where it would go.
    std::size_t probe(std::uint64_t hash, QStringView first, QStringView second) const;
    // The key's slot, taken for it when it was free.
    Slot& slotFor(const TypeInfo& type);
    void grow();

    KeyOf keyOf_;
    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    std::size_t keys_ = 0;
};

}  // namespace vx::soap
