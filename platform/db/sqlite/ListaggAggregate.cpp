/*
 * Implements VX_LISTAGG as an SQLite aggregate that also works as a window function. Each step
 * keeps the row's value as text, plus copies of its sort keys, in a heap Listagg whose pointer
 * sits in SQLite's aggregate context. value and final sort a pointer view of the entries with
 * before() and join them with the delimiter. inverse drops the frame's oldest row, so rows stay in
 * arrival order and null rows are tracked on their own. final deletes the state; value leaves it
 * for the next frame.
 */
#include "platform/db/sqlite/ListaggAggregate.h"

#include "platform/db/sqlite/SqlFunctionSupport.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace vx::db::sqlite {

namespace {

// Joined results longer than this many bytes raise ORA-01489; exactly 4000 still passes because
// the test is a strict greater-than.
constexpr std::size_t kMaxSqlTextBytes = 4000;

struct ValueFree {
    void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
using OwnedValue = std::unique_ptr<sqlite3_value, ValueFree>;

// One non-null row: its value as text and one duplicated key value per Order, in argument order.
struct Entry {
    std::string text;
    std::vector<OwnedValue> keys;
};

// Decoded from a two-letter code: 'D' first means descending and 'F' second means nulls first, so
// 'AL' is ascending with nulls last.
struct Order {
    bool descending = false;
    bool nullsFirst = false;
};

// -1, 0, 1 as SQLite orders two non-null values: numbers before texts, texts byte by byte.
int compareValues(sqlite3_value* a, sqlite3_value* b) {
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    const bool na = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT, nb = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
    if (na && nb) {
        if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
            const auto x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
            return x < y ? -1 : x > y;
        }
        // A float on either side makes both compare as doubles.
        const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
        return x < y ? -1 : x > y;
    }
    if (na != nb) return na ? -1 : 1;
    // Texts and blobs share this path: an equal prefix puts the shorter one first, so 'AB' sorts
    // before 'ABC'.
    const int la = sqlite3_value_bytes(a), lb = sqlite3_value_bytes(b);
    const void* pa = ta == SQLITE_BLOB ? sqlite3_value_blob(a) : static_cast<const void*>(sqlite3_value_text(a));
    const void* pb = tb == SQLITE_BLOB ? sqlite3_value_blob(b) : static_cast<const void*>(sqlite3_value_text(b));
    const int c = std::memcmp(pa, pb, static_cast<std::size_t>(std::min(la, lb)));
    if (c != 0) return c < 0 ? -1 : 1;
    return la < lb ? -1 : la > lb;
}

struct Listagg {
    std::string delimiter;
    bool delimiterSet = false;
    std::vector<Order> orders;
    std::deque<Entry> entries;  // in the order rows arrived (a window's frame drops its oldest first)
    std::deque<bool> skipped;   // per row in the frame: whether its value was null

    bool before(const Entry& x, const Entry& y) const {
        for (std::size_t k = 0; k < orders.size(); ++k) {
            sqlite3_value* a = x.keys[k].get();
            sqlite3_value* b = y.keys[k].get();
            const bool nullA = sqlite3_value_type(a) == SQLITE_NULL, nullB = sqlite3_value_type(b) == SQLITE_NULL;
            // A null ties only with a null; otherwise the result is true exactly when a is the
            // null and nulls go first, or b is the null and nulls go last.
            if (nullA || nullB) {
                if (nullA && nullB) continue;
                return nullA == orders[k].nullsFirst;
            }
            const int c = compareValues(a, b);
            if (c != 0) return orders[k].descending ? c > 0 : c < 0;
        }
        // Equal on every key: false keeps the ordering strict, and stable_sort then leaves tied
        // rows in arrival order.
        return false;
    }

    std::string text() const {
        // Sorting pointers leaves `entries` in arrival order, which inverse relies on.
        std::vector<const Entry*> sorted;
        for (const Entry& e : entries) sorted.push_back(&e);
        std::stable_sort(sorted.begin(), sorted.end(), [this](const Entry* a, const Entry* b) { return before(*a, *b); });
        std::string out;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (i) out += delimiter;
            out += sorted[i]->text;
            // Checked after each value, so the join stops as soon as it passes the limit.
            if (out.size() > kMaxSqlTextBytes) throw EDatabaseError("ORA-01489: result of string concatenation is too long");
        }
        return out;
    }
};

// The group's state, or null before its first row.
Listagg* existing(sqlite3_context* ctx) {
    auto** slot = static_cast<Listagg**>(sqlite3_aggregate_context(ctx, 0));
    return slot ? *slot : nullptr;
}

// The group's state, made on its first row (SQLite zero-fills the slot).
Listagg& created(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The slot holds only a pointer; the Listagg lives on the heap until final deletes it.
    auto** slot = static_cast<Listagg**>(sqlite3_aggregate_context(ctx, static_cast<int>(sizeof(Listagg*))));
    if (!slot) throw std::bad_alloc();
    if (*slot) return **slot;
    auto state = std::make_unique<Listagg>();
    // Directions come from argv[3], argv[5], ... of the first row only. For example, VX_LISTAGG(v,
    // ',', k, 'DF') has argc 4 and gives one descending, nulls-first Order; a null code counts as
    // 'AL'.
    for (int i = 3; i < argc; i += 2) {
        const auto* code = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        const std::string c = code ? code : "AL";
        state->orders.push_back({!c.empty() && c[0] == 'D', c.size() > 1 && c[1] == 'F'});
    }
    *slot = state.release();
    return **slot;
}

void step(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        // Arguments are the value, the delimiter, then key/code pairs, so the count must be even
        // and at least 2.
        if (argc < 2 || argc % 2 != 0) throw EDatabaseError("ORA-00909: invalid number of arguments");
        Listagg* state = &created(ctx, argc, argv);
        // The first non-null delimiter is kept for the group; until one arrives the delimiter
        // stays empty.
        if (!state->delimiterSet && sqlite3_value_type(argv[1]) != SQLITE_NULL) {
            state->delimiter = implicitTextArgument(ctx, argv[1]);
            state->delimiterSet = true;
        }
        // An empty text counts as null, as Oracle treats ''.
        const bool isNull = sqlite3_value_type(argv[0]) == SQLITE_NULL ||
                            (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_bytes(argv[0]) == 0);
        // Recorded even for a skipped row, so that inverse knows whether the row it drops left an
        // entry.
        state->skipped.push_back(isNull);
        if (isNull) return;
        Entry e{implicitTextArgument(ctx, argv[0]), {}};
        for (int i = 2; i < argc; i += 2) {
            e.keys.emplace_back(sqlite3_value_dup(argv[i]));
            if (!e.keys.back()) throw std::bad_alloc();
        }
        state->entries.push_back(std::move(e));
    });
}

void inverse(sqlite3_context* ctx, int, sqlite3_value**) {
    guarded(ctx, [&] {
        Listagg* state = existing(ctx);
        if (!state || state->skipped.empty()) return;
        // The frame's oldest row is at the front of both deques, because step appends at the back.
        const bool wasNull = state->skipped.front();
        state->skipped.pop_front();
        if (!wasNull && !state->entries.empty()) state->entries.pop_front();
    });
}

void result(sqlite3_context* ctx, const Listagg* state) {
    const std::string text = state ? state->text() : std::string();
    // An empty join, including a group with no rows, gives SQL NULL.
    if (text.empty()) return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void value(sqlite3_context* ctx) {
    guarded(ctx, [&] { result(ctx, existing(ctx)); });
}

void final(sqlite3_context* ctx) {
    Listagg* state = existing(ctx);
    // Owned before the result is computed, so the state is deleted even if text() throws.
    const std::unique_ptr<Listagg> owned(state);
    guarded(ctx, [&] { result(ctx, state); });
}

}  // namespace

void registerListaggAggregate(sqlite3* db, Connection* connection) {
    // -1 accepts any argument count, which step then checks; passing value and inverse makes the
    // function usable with OVER.
    sqlite3_create_window_function(db, "VX_LISTAGG", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   connection, step, final, value, inverse, nullptr);
}

}  // namespace vx::db::sqlite
