#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QString>

namespace zorvek {

// What the import of one game did.
struct GameImport
{
    int game = 0;    // game index 1..5
    QString root;    // the game's folder that was read
    QString folder;  // the levelshots game folder written ("…/levelshots/cod4")
    int written = 0; // pictures written
    int kept = 0;    // pictures that were there and stayed
    std::vector<std::string>
        passedOver;      // one line per picture or archive passed over, with the reason (Czech)
    std::string problem; // the game could not be imported at all, and why (Czech)
};

// Called after each picture of a game: how many are done of how many.
using ImportProgress = std::function<void(int done, int total)>;

// The JPEG of a levelshot (quality 90); empty when it cannot be made.
QByteArray LevelshotJpeg(const QImage& levelshot);

// Imports the pictures of game index 1..5 installed in `root` into its game folder of the
// levelshots folder `levelshots` (made when missing): one JPEG of 150 x 80 per multiplayer
// map, "<map>.jpg" in small letters. A picture already there is kept unless `replace`. A
// damaged archive, entry or texture is passed over with its reason and the import goes on.
GameImport ImportGame(int game, const QString& root, const QString& levelshots, bool replace,
                      const ImportProgress& progress = {});

} // namespace zorvek
