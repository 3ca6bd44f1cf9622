#include "lists/ReplySummary.h"

#include "query/StatusReply.h"

namespace zorvek {

std::optional<std::string> SettingValue(std::string_view reply, std::string_view name)
{
    const std::size_t headerEnd = reply.find('\n');
    if (headerEnd == std::string_view::npos)
        return std::nullopt;
    std::string_view settings = reply.substr(headerEnd + 1);
    settings = settings.substr(0, settings.find('\n'));
    // "\name\value" pairs: the text begins with a backslash.
    std::size_t pos = 0;
    while (pos < settings.size() && settings[pos] == '\\') {
        const std::size_t keyEnd = settings.find('\\', pos + 1);
        if (keyEnd == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = settings.substr(pos + 1, keyEnd - pos - 1);
        std::size_t valueEnd = settings.find('\\', keyEnd + 1);
        if (valueEnd == std::string_view::npos)
            valueEnd = settings.size();
        if (key == name)
            return std::string(settings.substr(keyEnd + 1, valueEnd - keyEnd - 1));
        pos = valueEnd;
    }
    return std::nullopt;
}

ReplySummary SummarizeReply(std::string_view reply)
{
    ReplySummary summary;
    summary.hostname = RemoveTags(SettingValue(reply, "sv_hostname").value_or(""));
    // The browser's own readings of game type, map and players.
    summary.gametype = GetParam(reply, "g_gametype");
    summary.map = GetParam(reply, "mapname");
    summary.players = GetNumPlayers(reply);
    summary.maxPlayers = ReadMaxClients(GetParam(reply, "sv_maxclients"));
    summary.protocol = SettingValue(reply, "protocol");
    summary.shortversion = SettingValue(reply, "shortversion");
    return summary;
}

} // namespace zorvek
