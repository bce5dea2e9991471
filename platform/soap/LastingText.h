#pragma once
// Text that registered names may view without a copy of their own. A module's
// tables are unmapped when it is unloaded, but names taken from the registries
// may be kept by the host after that: so the text is copied once into memory
// of this library that lasts until the process ends. The same text (a module
// loaded again) is kept once.

#include <string_view>

namespace vx::soap {

// A lasting copy of `text`; the same pointer for every call with the same content.
const char16_t* lastingText(std::u16string_view text);

}  // namespace vx::soap
