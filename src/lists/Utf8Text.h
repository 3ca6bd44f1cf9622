#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvek {

// Strict UTF-8 to UTF-16: nothing for bytes that are not UTF-8 (a stray or missing
// continuation byte, an overlong form, a surrogate, a code point beyond U+10FFFF);
// badOffset then tells where the first such byte is.
std::optional<std::u16string> DecodeUtf8(std::string_view bytes, std::size_t* badOffset = nullptr);

} // namespace zorvek
