/*
 * Sorts a record's link and host by what the browser does with them and turns the unwanted cases
 * into Czech warnings. Also splits a record into its four ";"-ended fields and builds the key by
 * which two records count as the same server.
 */
#include "lists/ListLinks.h"

#include <algorithm>
#include <cctype>

#include "launch/WebAddress.h"
#include "query/HostNames.h"

namespace zorvek {

namespace {

constexpr std::string_view kGameMarker = "EXE:";

bool holdsIgnoringCase(std::string_view text, std::string_view what)
{
    // Compares the letters after tolower, so "exe:" and "Exe:" both match "EXE:".
    const auto it = std::search(text.begin(), text.end(), what.begin(), what.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

} // namespace

LinkKind ClassifyLink(std::string_view link)
{
    // The browser's own test: the exact letters "EXE:" anywhere in the link.
    if (link.find(kGameMarker) != std::string_view::npos)
        return LinkKind::Game;
    // Reached only when the exact letters are absent, so a link that holds both spellings counts
    // as Game.
    if (holdsIgnoringCase(link, kGameMarker))
        return LinkKind::GameWrongCase;
    return WebAddress(link) ? LinkKind::Web : LinkKind::Other;
}

std::optional<std::string> LinkWarning(std::string_view link, const std::string& shown)
{
    // Game and Web links give no warning.
    switch (ClassifyLink(link)) {
    case LinkKind::GameWrongCase:
        return "odkaz „" + shown + "“ má „exe:“ jinými písmeny než „EXE:“: prohlížeč v něm herní server " +
               "nepozná a nepřipojí se";
    case LinkKind::Other:
        return "odkaz „" + shown +
               "“ není herní server („EXE:“) ani webová adresa (http://, https://, www.): " +
               "prohlížeč s ním nic neudělá";
    default:
        return std::nullopt;
    }
}

std::optional<std::string> HostWarning(std::string_view host, const std::string& shown)
{
    // A host passes when either test accepts it: a literal address or a host name.
    if (literalAddress(host) || isHostName(host))
        return std::nullopt;
    return "host „" + shown + "“ není adresa IPv4 ani jméno počítače: prohlížeč se serveru neptá";
}

RecordFields SplitRecordFields(std::string_view text, std::size_t from)
{
    RecordFields record;
    record.end = from;
    // Each ";" found adds one field. A missing ";" stops the loop, leaving found below 4 and end
    // just past the last ";" found, or at from when there was none.
    for (; record.found < 4; ++record.found) {
        const std::size_t semicolon = text.find(';', record.end);
        if (semicolon == std::string_view::npos)
            break;
        record.fields[record.found] = text.substr(record.end, semicolon - record.end);
        record.end = semicolon + 1;
    }
    return record;
}

std::string SameServerKey(std::string_view host, unsigned port)
{
    std::string key(host);
    // Only ASCII letters are lowered, so other bytes compare as they are; "Host.CZ" with 28960
    // gives "host.cz:28960".
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key + ":" + std::to_string(port);
}

} // namespace zorvek
