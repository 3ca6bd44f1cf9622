#include "pictures/LevelshotImport.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <tuple>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QThread>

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
    const std::string_view folder = LevelshotSubfolder(Game(game));
    return QString::fromLatin1(folder.data(), static_cast<qsizetype>(folder.size()));
}

std::string FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName().toStdString();
}

// At most this many pictures are made at once.
constexpr int kMaxThreads = 4;

// The entry bytes that the threads may hold at once: an entry larger than what is left waits
// until the others are done, and one larger than the whole is read alone. Memory stays
// bounded whatever the archives hold (an entry is at most kMaxEntryBytes).
class EntryBudget
{
public:
    void take(std::uint64_t bytes)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_freed.wait(lock, [&] { return m_held == 0 || m_held + bytes <= kBudgetBytes; });
        m_held += bytes;
    }

    void give(std::uint64_t bytes)
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_held -= bytes;
        }
        m_freed.notify_all();
    }

private:
    static constexpr std::uint64_t kBudgetBytes = 48ull * 1024 * 1024;
    std::mutex m_lock;
    std::condition_variable m_freed;
    std::uint64_t m_held = 0;
};

struct PictureOutcome
{
    enum class Kind { Written, Kept, PassedOver };
    Kind kind = Kind::PassedOver;
    std::string reason;
};

// One map's picture: kept, or read, decoded, cut and written.
PictureOutcome MakePicture(const std::string& map, const PictureEntry& entry, GameFolderWriter& writer,
                           bool replace, EntryBudget& budget, PictureReader& reader)
{
    const QString fileName = QString::fromStdString(map) + QStringLiteral(".jpg");
    if (!replace && writer.has(fileName))
        return {PictureOutcome::Kind::Kept, {}};
    // An entry over the limit is refused by its size alone, never read.
    const std::uint64_t held = std::min(entry.size, kMaxEntryBytes);
    budget.take(held);
    std::string reason;
    std::optional<std::string> bytes = reader.read(entry, reason);
    if (!bytes) {
        budget.give(held);
        return {PictureOutcome::Kind::PassedOver, FileNameOf(entry.archive) + ": " + reason};
    }
    const std::string where = FileNameOf(entry.archive) + ", " + entry.entry;
    const bool dds =
        QString::fromStdString(entry.entry).endsWith(QStringLiteral(".dds"), Qt::CaseInsensitive);
    const TextureRead texture = dds ? ReadDds(*bytes) : ReadIwi(*bytes);
    const QImage levelshot =
        texture.level ? LevelshotFromTexture(DecodeTextureReduced(*texture.level, 256)) : QImage();
    bytes.reset();
    budget.give(held);
    if (!texture.level)
        return {PictureOutcome::Kind::PassedOver, where + ": " + texture.reason};
    const QByteArray jpeg = levelshot.isNull() ? QByteArray() : LevelshotJpeg(levelshot);
    if (jpeg.isEmpty())
        return {PictureOutcome::Kind::PassedOver, where + ": obrázek nelze převést do JPEG"};
    if (!writer.write(fileName, jpeg, reason))
        return {PictureOutcome::Kind::PassedOver, reason};
    return {PictureOutcome::Kind::Written, {}};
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

    // The pictures are made on a thread per core, in the order of their archives and places in
    // them, so that each thread's reader keeps its archive open across its entries; what each
    // gives is taken in map order.
    struct Task
    {
        const std::string* map;
        const PictureEntry* entry;
        std::size_t outcome; // its place in map order
    };
    std::vector<Task> tasks;
    for (const auto& [map, entry] : byMap)
        tasks.push_back({&map, &entry, tasks.size()});
    std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) {
        return std::tie(a.entry->archive, a.entry->index) < std::tie(b.entry->archive, b.entry->index);
    });
    std::vector<PictureOutcome> outcomes(tasks.size());
    const int total = static_cast<int>(tasks.size());
    EntryBudget budget;
    std::atomic<std::size_t> next{0};
    std::mutex progressLock;
    int done = 0;
    const auto work = [&] {
        PictureReader reader;
        for (std::size_t i = next++; i < tasks.size(); i = next++) {
            const Task& task = tasks[i];
            outcomes[task.outcome] = MakePicture(*task.map, *task.entry, writer, replace, budget, reader);
            if (progress) {
                const std::lock_guard<std::mutex> lock(progressLock);
                progress(++done, total);
            }
        }
    };
    // The helpers are Qt's threads, not threads Qt comes to know only when one makes a Qt object
    // (the JPEG is written through a QBuffer): on Windows Qt watches such a thread from a thread
    // of its own, which cleans up after it only once it has ended, while the program may already
    // be ending too.
    const int threads = std::clamp(QThread::idealThreadCount(), 1, std::min(kMaxThreads, std::max(total, 1)));
    std::vector<std::unique_ptr<QThread>> helpers;
    for (int t = 1; t < threads; ++t) {
        helpers.emplace_back(QThread::create(work));
        helpers.back()->start();
    }
    work();
    for (const std::unique_ptr<QThread>& helper : helpers)
        helper->wait();

    for (PictureOutcome& outcome : outcomes) {
        switch (outcome.kind) {
        case PictureOutcome::Kind::Written:
            ++result.written;
            break;
        case PictureOutcome::Kind::Kept:
            ++result.kept;
            break;
        case PictureOutcome::Kind::PassedOver:
            result.passedOver.push_back(std::move(outcome.reason));
            break;
        }
    }
    return result;
}

} // namespace zorvek
