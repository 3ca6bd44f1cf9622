#pragma once

#include <string>
#include <string_view>

namespace zorvek {

// Windows-1250 bytes as a message shows them (UTF-8): control characters by name ("<CR>",
// "<LF>", "<0x07>"), and at most `limit` characters, with "…" where the text goes on.
std::string ShownText(std::string_view bytes, std::size_t limit = 40);

// Windows-1250 bytes as UTF-8 text, unchanged otherwise.
std::string Cp1250ToUtf8(std::string_view bytes);

} // namespace zorvek
