#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "serverlist/ServerTable.h"

namespace zorvek {

// The 13-byte status query: four 0xFF bytes and "getstatus", nothing after it.
std::string StatusQuery();

// A whole setting of the reply's settings line ("\name\value\..."), the exact name only, its
// value up to the next "\" (full stops and all); nothing when the name is absent.
std::optional<std::string_view> SettingValue(std::string_view reply, std::string_view name);

// SettingValue of each of the names, in one walk of the settings line: values[i] is the value
// of names[i] (the first setting of that name), nothing where it is absent.
void SettingValues(std::string_view reply, std::span<const std::string_view> names,
                   std::span<std::optional<std::string_view>> values);

// Value of one setting of the reply's settings line, "" when the name is absent.
// The name matches only as a whole setting name ("\name\"); the value ends at the
// next "\" or "." or at the end of the line.
std::string GetParam(std::string_view reply, std::string_view name);
// GetParam's part of a setting's value: up to the first ".".
std::string ParamText(std::optional<std::string_view> value);

// Number of players: the quote characters of the player lines (after the settings
// line) halved, rounded half to even, at most 255.
std::uint8_t GetNumPlayers(std::string_view reply);

// Parses the player lines into players[1..64] (names without colour codes) and returns
// the number of complete quote pairs after the settings line, which may exceed 64;
// only the first 64 are stored. Slots above the result are left as they were, and a
// reply without players makes none.
int ParsePlayers(std::string_view reply, PlayerSlots& players);

// The text without colour codes: "^" is dropped with the one character after it.
std::string RemoveTags(std::string_view text);

// sv_maxclients as a whole decimal number 0..255; anything else gives 0.
std::uint8_t ReadMaxClients(std::string_view value);

} // namespace zorvek
