#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace zorvek {

// A game laid out as it installs, with archives of our own making: the loading pictures of its
// maps as the game keeps them (DXT1 textures in IWI or DDS files, in ZIP archives), among
// other entries. For the demo, the package tests and the benchmark of zorvek-levelshots; the
// games' own art never comes into it.
struct SampleGameOptions
{
    int game = 2;            // game index 1..5
    QString folder;          // the game's folder, made as needed
    int archives = 1;        // archives in the game's own folder
    int pictures = 3;        // loading pictures, spread over the archives
    int others = 0;          // other entries, spread over the archives
    qint64 archiveBytes = 0; // the other entries fill each archive up to this size
    int side = 256;          // the textures' side in pixels (a power of two)
};

// The map names of the pictures: the stock maps of the game, then "mp_sample_<n>".
QStringList SampleMaps(int game, int count);

// The colours of a map's picture: its left and right halves (a band at the top and bottom of
// the texture, which the game's 4:3 view cuts away, is black).
QColor SampleLeftColour(const QString& map);
QColor SampleRightColour(const QString& map);

// Writes the game; false with the reason.
bool WriteSampleGame(const SampleGameOptions& options, QString* problem);

} // namespace zorvek
