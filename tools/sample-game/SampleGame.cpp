/*
 * Builds a sample game install on disk. Each map name gets a square picture in two colours taken
 * from its SHA-1 hash, with black bands at top and bottom. The picture is halved into DXT1 levels,
 * wrapped as a DDS or IWI file and written into ZIP archives under the game's own folder.
 * WriteSampleGame drives the whole path: it takes names from SampleMaps, spreads pictures and
 * noise entries round-robin over the archives, and leaves file formats and archive writing to the
 * texture-file helpers.
 */
#include "sample-game/SampleGame.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include "common/GameKeys.h"
#include "pictures/GameFolders.h"
#include "sample-game/TextureFiles.h"

namespace zorvek {

namespace {

QImage Picture(const QString& map, int side)
{
    // Format_RGBA8888 keeps bytes in R, G, B, A memory order on every host, which the packed words
    // below and the DXT encoder both rely on.
    QImage image(side, side, QImage::Format_RGBA8888);
    const QColor left = SampleLeftColour(map);
    const QColor right = SampleRightColour(map);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        // With side 256, side / 10 is 25, so rows 0 to 24 and 231 to 255 are black.
        const bool band = y < side / 10 || y >= side - side / 10;
        const QColor rowLeft = band ? QColor(Qt::black) : left;
        const QColor rowRight = band ? QColor(Qt::black) : right;
        // Red goes in the low byte, and qToLittleEndian makes the word's memory order R, G, B, A
        // whatever the host's byte order; alpha is always opaque.
        const std::uint32_t l = qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(
            rowLeft.red() | rowLeft.green() << 8 | rowLeft.blue() << 16 | 0xFFu << 24));
        const std::uint32_t r = qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(
            rowRight.red() | rowRight.green() << 8 | rowRight.blue() << 16 | 0xFFu << 24));
        for (int x = 0; x < side; ++x)
            line[x] = x < side / 2 ? l : r;
    }
    return image;
}

// The DXT1 levels of a texture from the largest down to 4 x 4.
std::vector<std::string> Levels(const QImage& largest)
{
    std::vector<std::string> levels;
    // Each pass halves the side until it falls below 4: a side of 256 gives seven levels, 256 down
    // to 4, and a side under 4 gives none.
    for (QImage level = largest; level.width() >= 4;
         level = level.scaled(level.width() / 2, level.height() / 2))
        levels.push_back(LevelBytesOf(level, Pixels::Dxt1, true));
    return levels;
}

// Bytes that do not compress, as most of a game's archive does not.
std::string Noise(std::size_t size, std::uint64_t seed)
{
    std::string bytes(size, '\0');
    // The added 1 keeps a seed of 0 from giving a zero state, which the xorshift steps below would
    // never leave.
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    // Each xorshift step yields eight bytes, lowest first; for a size that is not a multiple of 8,
    // the last step fills only the bytes that remain.
    for (std::size_t i = 0; i < size; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        for (std::size_t j = 0; j < 8 && i + j < size; ++j)
            bytes[i + j] = static_cast<char>(state >> (8 * j));
    }
    return bytes;
}

} // namespace

QStringList SampleMaps(int game, int count)
{
    static const std::vector<std::vector<const char*>> stock{
        {"mp_airfield", "mp_asylum", "mp_castle", "mp_shrine", "mp_courtyard", "mp_dome", "mp_downfall",
         "mp_hangar", "mp_makin", "mp_outskirts", "mp_roundhouse", "mp_seelow", "mp_suburban"},
        {"mp_backlot",   "mp_bloc",      "mp_bog",       "mp_cargoship", "mp_citystreets", "mp_convoy",
         "mp_countdown", "mp_crash",     "mp_crossfire", "mp_farm",      "mp_overgrown",   "mp_pipeline",
         "mp_shipment",  "mp_showdown",  "mp_strike",    "mp_vacant",    "mp_broadcast",   "mp_carentan",
         "mp_creek",     "mp_killhouse", "mp_district"},
        {"mp_arnhem", "mp_berlin", "mp_cassino", "mp_foy", "mp_italy", "mp_kharkov", "mp_kursk", "mp_ponyri",
         "mp_rhinevalley", "mp_sicily", "mp_uo_carentan", "mp_uo_harbor"},
        {"mp_bocage", "mp_brecourt", "mp_carentan", "mp_chateau", "mp_dawnville", "mp_depot", "mp_harbor",
         "mp_hurtgen", "mp_neuville", "mp_pavlov", "mp_powcamp", "mp_railyard", "mp_rocket", "mp_ship",
         "mp_stalingrad", "mp_tigertown"},
        {"mp_brecourt", "mp_burgundy", "mp_carentan", "mp_dawnville", "mp_decoy", "mp_downtown",
         "mp_farmhouse", "mp_leningrad", "mp_matmata", "mp_railyard", "mp_toujane", "mp_trainstation"},
    };
    QStringList maps;
    // Game indexes outside 1..5 are clamped to the nearest end, so 0 uses the first list and 9 the
    // last.
    const auto& names = stock[static_cast<std::size_t>(std::clamp(game, 1, 5) - 1)];
    for (int i = 0; i < count; ++i) {
        // Past the stock list, names are numbered by position: game 5 has 12 stock maps, so a
        // count of 14 ends with mp_sample_13 and mp_sample_14.
        maps << (i < static_cast<int>(names.size()) ? QString::fromLatin1(names[static_cast<std::size_t>(i)])
                                                    : QStringLiteral("mp_sample_%1").arg(i + 1));
    }
    return maps;
}

QColor SampleLeftColour(const QString& map)
{
    const QByteArray hash = QCryptographicHash::hash(map.toUtf8(), QCryptographicHash::Sha1);
    // Each channel is a hash byte modulo 192 plus 64, so it lies in 64..255.
    return QColor(64 + static_cast<quint8>(hash[0]) % 192, 64 + static_cast<quint8>(hash[1]) % 192,
                  64 + static_cast<quint8>(hash[2]) % 192);
}

QColor SampleRightColour(const QString& map)
{
    const QColor left = SampleLeftColour(map);
    // The complement puts each channel in 0..191, and since 255 - c never equals c, the two halves
    // differ in every channel.
    return QColor(255 - left.red(), 255 - left.green(), 255 - left.blue());
}

bool WriteSampleGame(const SampleGameOptions& options, QString* problem)
{
    const bool pk3 = UsesPk3(options.game);
    const bool uo = GameKey(options.game) == "coduo";
    const QString own = pk3 ? (uo ? QStringLiteral("uo") : QStringLiteral("Main")) : QStringLiteral("main");
    const QDir folder(QDir(options.folder).filePath(own));
    if (!QDir().mkpath(folder.path())) {
        *problem = QStringLiteral("%1: cannot be made").arg(folder.path());
        return false;
    }
    const QStringList maps = SampleMaps(options.game, options.pictures);
    const int archives = std::max(1, options.archives);
    for (int a = 0; a < archives; ++a) {
        std::vector<ZipEntry> entries;
        qint64 pictureBytes = 0;
        // Pictures go round-robin: with 5 pictures over 2 archives, archive 0 gets maps 0, 2 and 4
        // and archive 1 gets maps 1 and 3.
        for (int p = a; p < maps.size(); p += archives) {
            const std::vector<std::string> levels = Levels(Picture(maps[p], options.side));
            ZipEntry entry;
            if (pk3) {
                entry.name = "levelshots/" + maps[p].toStdString() + ".dds";
                entry.bytes = DdsFile(Pixels::Dxt1, options.side, options.side, levels);
            } else {
                entry.name = "images/loadscreen_" + maps[p].toStdString() + ".iwi";
                // The IWI version is 5 for cod2 and 6 for every other game that does not use PK3.
                entry.bytes = IwiFile(Pixels::Dxt1, options.side, options.side, levels,
                                      GameKey(options.game) == "cod2" ? 5 : 6);
            }
            pictureBytes += static_cast<qint64>(entry.bytes.size());
            entries.push_back(std::move(entry));
        }
        // The remainder goes to the first archives: 7 other entries over 3 archives give 3, 2 and
        // 2.
        const int others = options.others / archives + (a < options.others % archives ? 1 : 0);
        // Only what the pictures leave below archiveBytes is filled, split by integer division
        // among the other entries; an archive whose pictures already pass the size gets empty
        // noise entries.
        const qint64 fill = std::max<qint64>(0, options.archiveBytes - pictureBytes);
        for (int o = 0; o < others; ++o) {
            const auto size = static_cast<std::size_t>(fill / std::max(1, others));
            entries.push_back(
                {"sound/sample/ambient_" + std::to_string(a) + "_" + std::to_string(o) + ".wav",
                 Noise(size, static_cast<std::uint64_t>(a) * 100000 + static_cast<std::uint64_t>(o)), true});
        }
        // Archive 0 is named localized_english_pakuo00.pk3, localized_english_pak0.pk3 or
        // iw_00.iwd.
        const QString name =
            pk3 ? (uo ? QStringLiteral("localized_english_pakuo%1.pk3").arg(a, 2, 10, QLatin1Char('0'))
                      : QStringLiteral("localized_english_pak%1.pk3").arg(a))
                : QStringLiteral("iw_%1.iwd").arg(a, 2, 10, QLatin1Char('0'));
        // The noise is stored, as deflating it gains nothing.
        if (!WriteZipArchive(folder.filePath(name), entries, problem))
            return false;
    }
    return true;
}

} // namespace zorvek
