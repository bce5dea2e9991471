#pragma once
// What every SQL function the layer registers on SQLite shares: failures
// become SQL errors (nothing may unwind through SQLite's C frames), and
// arguments are read as Oracle converts them implicitly.

#include "platform/Exception.h"

#include <sqlite3.h>

#include <new>
#include <string>

namespace vx::db::sqlite {

// Runs `body`, turning exceptions into SQL errors with their message.
template <typename F>
void guarded(sqlite3_context* ctx, F&& body) {
    try {
        body();
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "ORA-00600: internal error code, arguments: [unexpected failure]", -1);
    }
}

// A scalar function registered on the handle, run inside `guarded`.
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void safe(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] { F(ctx, argc, argv); });
}

// The text a value stands for (numbers and dates in the session's formats).
// The function's user data must be the layer's Connection.
std::string implicitTextArgument(sqlite3_context* ctx, sqlite3_value* v);
// The number a value stands for; ORA-01722 for text that is none.
double numberArgument(sqlite3_context* ctx, sqlite3_value* v);

}  // namespace vx::db::sqlite
