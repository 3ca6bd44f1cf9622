/*
 * Keeps a server slot's shown fields in step with its status queries. ResetForQuery puts
 * placeholder text and zero counts in place and clears Replied. TakeReply stores a reply's text,
 * then fills the same fields from it with one SettingValues walk and GetNumPlayers.
 */
#include "query/ServerSlotUpdate.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "query/StatusReply.h"

namespace zorvek {
namespace {

// Kept once: a refresh resets up to 255 slots in a row.
const std::string kUnsetText = "---";
const std::string kUnsetSetting = "-";

} // namespace

void ResetForQuery(ServerSlot& slot)
{
    slot.Replied = false;
    slot.GameType = kUnsetText;
    slot.MapName = kUnsetText;
    slot.FriendlyFire = kUnsetSetting;
    slot.KillCam = kUnsetSetting;
    slot.MaxClients = 0;
    slot.NumPlayers = 0;
}

bool TakeReply(ServerSlot& slot, std::string_view datagram)
{
    // A shorter datagram changes nothing in the slot, not even Replied.
    if (datagram.size() < kMinReplySize)
        return false;
    // Copied first because the views that SettingValues gives point into ReplyText, which lives on
    // in the slot after this call.
    slot.ReplyText.assign(datagram);
    slot.Replied = true;
    slot.ShownReplied = true;
    // The five settings are found in one walk of the settings line.
    static constexpr std::array<std::string_view, 5> kNames{"g_gametype", "mapname", "scr_friendlyfire",
                                                            "scr_killcam", "sv_maxclients"};
    std::array<std::optional<std::string_view>, kNames.size()> values;
    SettingValues(slot.ReplyText, kNames, values);
    slot.GameType = ParamText(values[0]);
    slot.MapName = ParamText(values[1]);
    slot.FriendlyFire = ParamText(values[2]);
    slot.KillCam = ParamText(values[3]);
    // Anything but a whole number from 0 to 255 gives 0, and so does an absent setting.
    slot.MaxClients = ReadMaxClients(ParamText(values[4]));
    slot.NumPlayers = GetNumPlayers(slot.ReplyText);
    return true;
}

} // namespace zorvek
