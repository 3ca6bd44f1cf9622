#pragma once

#include <string_view>

namespace zorvek {

// The short names of the games that the list files carry in their names
// ("zorvek_listservers_cod4.txt": "cod4"), and that the list tools take as GAME.

// The key of game index 1..5 ("codwaw", "cod4", "coduo", "cod", "cod2").
std::string_view GameKey(int game);

// The game index of a key, 0 for none.
int GameOfKey(std::string_view key);

// The game index that a list file's name tells (the last part of a path or URL), 0 when
// it is none of the five names.
int GameOfListFileName(std::string_view pathOrUrl);

} // namespace zorvek
