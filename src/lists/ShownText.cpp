/*
 * Renders Windows-1250 bytes for messages: control bytes become bracketed names, other bytes are
 * converted one at a time, and the output stops after limit bytes.
 */
#include "lists/ShownText.h"

#include <cstdio>

#include "common/TextCodec.h"

namespace zorvek {

std::string ShownText(std::string_view bytes, std::size_t limit)
{
    std::string out;
    std::size_t shown = 0;
    for (const char c : bytes) {
        // shown counts input bytes, not output characters. With limit 2, "abc" gives "ab…", while
        // exactly two bytes give "ab" with no ellipsis.
        if (shown++ == limit)
            return out + "…";
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r') {
            out += "<CR>";
        } else if (byte == '\n') {
            out += "<LF>";
        } else if (byte < 0x20 || byte == 0x7F) {
            char name[8];
            std::snprintf(name, sizeof name, "<0x%02X>", byte);
            out += name;
        } else {
            out += Cp1250ToUtf8(std::string_view(&c, 1));
        }
    }
    return out;
}

std::string Cp1250ToUtf8(std::string_view bytes)
{
    return FromCp1250(bytes).toStdString();
}

} // namespace zorvek
