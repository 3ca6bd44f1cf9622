#include "common/GameKeys.h"

#include "common/GameTable.h"

namespace zorvek {

namespace {

constexpr std::string_view kListPrefix = "zorvek_listservers_";
constexpr std::string_view kListSuffix = ".txt";

// The file name of a list path: what follows its last "/".
std::string_view fileName(std::string_view path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string_view GameKey(int game)
{
    if (game < 1 || game > kGameCount)
        return {};
    // The key is the part of the list's name between the prefix and ".txt".
    std::string_view name = fileName(Game(game).ListPath);
    name.remove_prefix(kListPrefix.size());
    name.remove_suffix(kListSuffix.size());
    return name;
}

int GameOfKey(std::string_view key)
{
    for (int game = 1; game <= kGameCount; ++game) {
        if (!key.empty() && GameKey(game) == key)
            return game;
    }
    return 0;
}

int GameOfListFileName(std::string_view pathOrUrl)
{
    // A URL's query or fragment is not part of the name.
    const std::size_t query = pathOrUrl.find_first_of("?#");
    if (query != std::string_view::npos && pathOrUrl.find("://") != std::string_view::npos)
        pathOrUrl = pathOrUrl.substr(0, query);
    const std::string_view name = fileName(pathOrUrl);
    for (int game = 1; game <= kGameCount; ++game) {
        if (name == fileName(Game(game).ListPath))
            return game;
    }
    return 0;
}

} // namespace zorvek
