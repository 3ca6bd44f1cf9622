#include "pictures/LevelshotImport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include "common/GameTable.h"
#include "pictures/DdsFile.h"
#include "pictures/GameArchives.h"
#include "pictures/GameFolders.h"
#include "pictures/IwiFile.h"
#include "pictures/LevelshotCut.h"
#include "pictures/LevelshotsFolder.h"
#include "pictures/TextureImage.h"

namespace zorvek {

namespace {

QString GameFolderOf(int game)
{
    const std::string_view folder = Game(game).LevelshotFolder;
    return QString::fromLatin1(folder.data(), static_cast<qsizetype>(folder.size()) - 1); // no trailing "\"
}

std::string FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName().toStdString();
}

} // namespace

QByteArray LevelshotJpeg(const QImage& levelshot)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    if (!writer.write(levelshot))
        return {};
    return bytes;
}

GameImport ImportGame(int game, const QString& root, const QString& levelshots, bool replace,
                      const ImportProgress& progress)
{
    GameImport result;
    result.game = game;
    result.root = root;

    GameArchiveGroups archives = FindGameArchives(game, root);
    if (archives.groups.empty()) {
        result.problem =
            archives.problems.empty() ? std::string("složku hry nelze číst") : archives.problems.front();
        return result;
    }
    result.passedOver = std::move(archives.problems);

    // The later group wins a map over the earlier ones.
    std::map<std::string, PictureEntry> byMap;
    for (const std::vector<QString>& group : archives.groups) {
        PictureEntries entries = FindPictureEntries(group);
        for (const ArchiveProblem& problem : entries.problems)
            result.passedOver.push_back(FileNameOf(problem.archive) + ": " + problem.reason);
        for (auto& [map, entry] : entries.byMap)
            byMap[map] = std::move(entry);
    }

    GameFolderWriter writer;
    std::string problem;
    if (!writer.open(levelshots, GameFolderOf(game), problem)) {
        result.problem = problem;
        return result;
    }
    result.folder = writer.path();

    const int total = static_cast<int>(byMap.size());
    int done = 0;
    for (const auto& [map, entry] : byMap) {
        const QString fileName = QString::fromStdString(map) + QStringLiteral(".jpg");
        const std::string where = FileNameOf(entry.archive) + ", " + entry.entry;
        if (!replace && writer.has(fileName)) {
            ++result.kept;
        } else if (std::string reason;
                   const std::optional<std::string> bytes = ReadPictureEntry(entry, reason)) {
            const bool dds =
                QString::fromStdString(entry.entry).endsWith(QStringLiteral(".dds"), Qt::CaseInsensitive);
            const TextureRead texture = dds ? ReadDds(*bytes) : ReadIwi(*bytes);
            const QImage levelshot =
                texture.level ? LevelshotFromTexture(DecodeTexture(*texture.level)) : QImage();
            const QByteArray jpeg = levelshot.isNull() ? QByteArray() : LevelshotJpeg(levelshot);
            if (!texture.level)
                result.passedOver.push_back(where + ": " + texture.reason);
            else if (jpeg.isEmpty())
                result.passedOver.push_back(where + ": obrázek nelze převést do JPEG");
            else if (!writer.write(fileName, jpeg, reason))
                result.passedOver.push_back(reason);
            else
                ++result.written;
        } else {
            result.passedOver.push_back(FileNameOf(entry.archive) + ": " + reason);
        }
        if (progress)
            progress(++done, total);
    }
    return result;
}

} // namespace zorvek
