/*
 * Decodes UTF-8 one sequence at a time. The lead byte sets the number of continuation bytes and
 * the smallest code point that length may hold, the continuation bits are shifted in six at a
 * time, and code points from U+10000 up become a surrogate pair. The first invalid sequence stops
 * decoding, and no partial result is returned.
 */
#include "lists/Utf8Text.h"

namespace zorvek {

std::optional<std::u16string> DecodeUtf8(std::string_view bytes, std::size_t* badOffset)
{
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    const auto fail = [&]() -> std::optional<std::u16string> {
        // i is not advanced until a sequence is complete, so badOffset is the offset of the
        // sequence's lead byte, even when the bad byte is a later continuation byte.
        if (badOffset)
            *badOffset = i;
        return std::nullopt;
    };
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, least = 0x10000;
        } else {
            return fail();
        }
        // bytes.size() - i counts the lead byte too: E2 82 at the very end gives 2 <= 2 and fails.
        if (bytes.size() - i <= static_cast<std::size_t>(extra))
            return fail(); // the sequence is cut off by the end
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return fail();
            cp = (cp << 6) | (next & 0x3F);
        }
        // The least test rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return fail();
        if (cp >= 0x10000) {
            // For U+1F600: 0xF600 is left, which gives 0xD83D then 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

} // namespace zorvek
