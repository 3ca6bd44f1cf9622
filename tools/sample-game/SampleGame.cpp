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

#include <squish.h>
#include <zip.h>

#include "common/GameKeys.h"

namespace zorvek {

namespace {

bool Pk3Game(int game)
{
    return GameKey(game) == "cod" || GameKey(game) == "coduo";
}

void PutLittle(std::string& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

QImage Picture(const QString& map, int side)
{
    QImage image(side, side, QImage::Format_RGBA8888);
    const QColor left = SampleLeftColour(map);
    const QColor right = SampleRightColour(map);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const bool band = y < side / 10 || y >= side - side / 10;
        const QColor rowLeft = band ? QColor(Qt::black) : left;
        const QColor rowRight = band ? QColor(Qt::black) : right;
        const std::uint32_t l = qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(
            rowLeft.red() | rowLeft.green() << 8 | rowLeft.blue() << 16 | 0xFFu << 24));
        const std::uint32_t r = qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(
            rowRight.red() | rowRight.green() << 8 | rowRight.blue() << 16 | 0xFFu << 24));
        for (int x = 0; x < side; ++x)
            line[x] = x < side / 2 ? l : r;
    }
    return image;
}

std::string Dxt1(const QImage& rgba)
{
    std::string blocks(
        static_cast<std::size_t>(squish::GetStorageRequirements(rgba.width(), rgba.height(), squish::kDxt1)),
        '\0');
    squish::CompressImage(rgba.constBits(), rgba.width(), rgba.height(), blocks.data(),
                          squish::kDxt1 | squish::kColourRangeFit);
    return blocks;
}

// The levels of a texture from the largest down to 4 x 4.
std::vector<std::string> Levels(const QImage& largest)
{
    std::vector<std::string> levels;
    for (QImage level = largest; level.width() >= 4;
         level = level.scaled(level.width() / 2, level.height() / 2))
        levels.push_back(Dxt1(level));
    return levels;
}

// IWI: the header, the levels from the smallest to the largest (version 5 for CoD2, 6 after).
std::string Iwi(const QImage& largest, int version)
{
    std::string file(28, '\0');
    file.replace(0, 3, "IWi");
    file[3] = static_cast<char>(version);
    file[4] = 11; // DXT1
    PutLittle(file, 6, static_cast<std::uint32_t>(largest.width()), 2);
    PutLittle(file, 8, static_cast<std::uint32_t>(largest.height()), 2);
    PutLittle(file, 10, 1, 2);
    const std::vector<std::string> levels = Levels(largest);
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        file += *level;
    for (int i = 0; i < 4; ++i)
        PutLittle(file, 12 + 4 * static_cast<std::size_t>(i), static_cast<std::uint32_t>(file.size()), 4);
    return file;
}

// DDS: the header, the levels from the largest.
std::string Dds(const QImage& largest)
{
    const std::vector<std::string> levels = Levels(largest);
    std::string file(128, '\0');
    file.replace(0, 4, "DDS ");
    PutLittle(file, 4, 124, 4);
    PutLittle(file, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000, 4);
    PutLittle(file, 12, static_cast<std::uint32_t>(largest.height()), 4);
    PutLittle(file, 16, static_cast<std::uint32_t>(largest.width()), 4);
    PutLittle(file, 20, static_cast<std::uint32_t>(levels.front().size()), 4);
    PutLittle(file, 28, static_cast<std::uint32_t>(levels.size()), 4);
    PutLittle(file, 76, 32, 4);
    PutLittle(file, 80, 0x4, 4);
    file.replace(84, 4, "DXT1");
    PutLittle(file, 108, 0x1000 | 0x8 | 0x400000, 4);
    for (const std::string& level : levels)
        file += level;
    return file;
}

// Bytes that do not compress, as most of a game's archive does not.
std::string Noise(std::size_t size, std::uint64_t seed)
{
    std::string bytes(size, '\0');
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (std::size_t i = 0; i < size; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        for (std::size_t j = 0; j < 8 && i + j < size; ++j)
            bytes[i + j] = static_cast<char>(state >> (8 * j));
    }
    return bytes;
}

struct Entry
{
    std::string name;
    std::string bytes;
    bool store = false; // noise is stored, as deflating it gains nothing
};

bool WriteArchive(const QString& path, const std::vector<Entry>& entries, QString* problem)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        *problem = QStringLiteral("%1: cannot be made").arg(path);
        return false;
    }
    for (const Entry& entry : entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            *problem =
                QStringLiteral("%1: entry %2 cannot be added").arg(path, QString::fromStdString(entry.name));
            return false;
        }
        if (entry.store)
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) {
        *problem = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(zip_strerror(archive)));
        zip_discard(archive);
        return false;
    }
    return true;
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
    const auto& names = stock[static_cast<std::size_t>(std::clamp(game, 1, 5) - 1)];
    for (int i = 0; i < count; ++i) {
        maps << (i < static_cast<int>(names.size()) ? QString::fromLatin1(names[static_cast<std::size_t>(i)])
                                                    : QStringLiteral("mp_sample_%1").arg(i + 1));
    }
    return maps;
}

QColor SampleLeftColour(const QString& map)
{
    const QByteArray hash = QCryptographicHash::hash(map.toUtf8(), QCryptographicHash::Sha1);
    return QColor(64 + static_cast<quint8>(hash[0]) % 192, 64 + static_cast<quint8>(hash[1]) % 192,
                  64 + static_cast<quint8>(hash[2]) % 192);
}

QColor SampleRightColour(const QString& map)
{
    const QColor left = SampleLeftColour(map);
    return QColor(255 - left.red(), 255 - left.green(), 255 - left.blue());
}

bool WriteSampleGame(const SampleGameOptions& options, QString* problem)
{
    const bool pk3 = Pk3Game(options.game);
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
        std::vector<Entry> entries;
        qint64 pictureBytes = 0;
        for (int p = a; p < maps.size(); p += archives) {
            const QImage picture = Picture(maps[p], options.side);
            Entry entry;
            if (pk3) {
                entry.name = "levelshots/" + maps[p].toStdString() + ".dds";
                entry.bytes = Dds(picture);
            } else {
                entry.name = "images/loadscreen_" + maps[p].toStdString() + ".iwi";
                entry.bytes = Iwi(picture, GameKey(options.game) == "cod2" ? 5 : 6);
            }
            pictureBytes += static_cast<qint64>(entry.bytes.size());
            entries.push_back(std::move(entry));
        }
        const int others = options.others / archives + (a < options.others % archives ? 1 : 0);
        const qint64 fill = std::max<qint64>(0, options.archiveBytes - pictureBytes);
        for (int o = 0; o < others; ++o) {
            const auto size = static_cast<std::size_t>(fill / std::max(1, others));
            entries.push_back(
                {"sound/sample/ambient_" + std::to_string(a) + "_" + std::to_string(o) + ".wav",
                 Noise(size, static_cast<std::uint64_t>(a) * 100000 + static_cast<std::uint64_t>(o)), true});
        }
        const QString name =
            pk3 ? (uo ? QStringLiteral("localized_english_pakuo%1.pk3").arg(a, 2, 10, QLatin1Char('0'))
                      : QStringLiteral("localized_english_pak%1.pk3").arg(a))
                : QStringLiteral("iw_%1.iwd").arg(a, 2, 10, QLatin1Char('0'));
        if (!WriteArchive(folder.filePath(name), entries, problem))
            return false;
    }
    return true;
}

} // namespace zorvek
