/*
 * Builds a ReplySummary from one raw status reply using the StatusReply readers. protocol and
 * shortversion are set only when the reply holds those settings.
 */
#include "lists/ReplySummary.h"

#include "query/StatusReply.h"

namespace zorvek {

ReplySummary SummarizeReply(std::string_view reply)
{
    ReplySummary summary;
    // A reply without sv_hostname gives an empty name.
    summary.hostname = RemoveTags(SettingValue(reply, "sv_hostname").value_or(std::string_view()));
    // The browser's own readings of game type, map and players.
    summary.gametype = GetParam(reply, "g_gametype");
    summary.map = GetParam(reply, "mapname");
    summary.players = GetNumPlayers(reply);
    summary.maxPlayers = ReadMaxClients(GetParam(reply, "sv_maxclients"));
    if (const auto protocol = SettingValue(reply, "protocol"))
        summary.protocol = std::string(*protocol);
    if (const auto shortversion = SettingValue(reply, "shortversion"))
        summary.shortversion = std::string(*shortversion);
    return summary;
}

} // namespace zorvek
