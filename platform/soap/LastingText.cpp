/*
 * Interns UTF-16 text under a mutex. A linear search over the kept copies returns an existing
 * pointer on a match; otherwise a new zero-terminated copy is appended.
 */
#include "platform/soap/LastingText.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace vx::soap {

const char16_t* lastingText(std::u16string_view text) {
    struct Kept {
        std::unique_ptr<char16_t[]> data;
        std::size_t size;
    };
    static std::mutex mutex;
    static std::vector<Kept> kept;  // never freed: the views may outlive everything else
    const std::lock_guard lock(mutex);
    for (const Kept& k : kept)
        if (std::u16string_view(k.data.get(), k.size) == text) return k.data.get();
    // The +1 unit is value-initialized to zero, so the copy ends with a terminator.
    auto copy = std::make_unique<char16_t[]>(text.size() + 1);
    std::copy(text.begin(), text.end(), copy.get());
    kept.push_back(Kept{std::move(copy), text.size()});
    // Growing the vector moves only the unique_ptr owners, not the buffers, so pointers handed out
    // earlier stay valid.
    return kept.back().data.get();
}

}  // namespace vx::soap
