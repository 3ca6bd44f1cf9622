#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvek {

// What the browser does with the link field of a record.
enum class LinkKind {
    Game,          // holds "EXE:": a game server, queried and joined
    GameWrongCase, // holds "exe:" in other letters only: taken for a web link, opens nothing
    Web,           // a web address that the browser opens (http://, https://, www.)
    Other,         // neither: activating the entry does nothing
};

LinkKind ClassifyLink(std::string_view link);

// What a list's reader should hear of a record's link (a game server the browser does not see
// as one, a link it does not open) and of its host (no address and no name, so never asked),
// each with the field as a message shows it; nothing when all is well.
std::optional<std::string> LinkWarning(std::string_view link, const std::string& shown);
std::optional<std::string> HostWarning(std::string_view host, const std::string& shown);

// The four fields of a record from `from` on, each up to its ";" (the search runs on past line
// ends, as the browser's does): `found` of them were there, and `end` is past the last ";".
struct RecordFields
{
    std::string_view fields[4];
    int found = 0;
    std::size_t end = 0;
};
RecordFields SplitRecordFields(std::string_view text, std::size_t from);

// "host:port" of a record, the host in small letters: two records name the same server when
// their keys are equal (the port as a number: "028960" is 28960).
std::string SameServerKey(std::string_view host, unsigned port);

} // namespace zorvek
