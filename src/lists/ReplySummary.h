#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvek {

// What the list tools show of a server's status reply. Texts stay Windows-1250 bytes.
struct ReplySummary
{
    std::string hostname; // sv_hostname without colour codes
    std::string gametype;
    std::string map;
    int players = 0;    // counted as the browser counts them
    int maxPlayers = 0; // sv_maxclients as the browser reads it
    std::optional<std::string> protocol;
    std::optional<std::string> shortversion;
};

ReplySummary SummarizeReply(std::string_view reply);

} // namespace zorvek
