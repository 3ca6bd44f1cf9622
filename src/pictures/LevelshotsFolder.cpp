/*
 * Picks the levelshots folder that an import writes into, and writes picture files into one game
 * folder inside it. ChooseLevelshotsFolder tries the folder beside the program and then the user's
 * own, testing each with CanWriteFolder; if neither exists, it makes the user's own folder with
 * one subfolder for each name from GameFolders. A GameFolderWriter must have open succeed before
 * has or write is called. On POSIX, open keeps a descriptor of the game folder, and every later
 * name is resolved against that descriptor; on Windows only the path is kept. write fills a
 * temporary file under a fresh name and then renames it over the target.
 */
#include "pictures/LevelshotsFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "common/GameTable.h"
#include "pictures/GameFolders.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorvek {

namespace {

// The game folders of the game table ("cod4", ...), each once.
QStringList GameFolders()
{
    QStringList folders;
    for (const GameInfo& game : GameTable()) {
        const std::string_view name = LevelshotSubfolder(game);
        // The name is built from Latin-1 bytes with an explicit length, so it needs no terminating
        // null.
        const QString folder = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        // Several games can share one subfolder; the first occurrence keeps its place and repeats
        // are dropped, so mkpath is asked once per folder.
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

#ifndef Q_OS_WIN
std::string SystemError()
{
    // This reads errno at the moment of the call, so it must run before any other call that could
    // change errno.
    return std::strerror(errno);
}
#endif

} // namespace

bool CanWriteFolder(const QString& folder)
{
    // QTemporaryFile replaces the XXXXXX with a unique suffix and removes the probe when it goes
    // out of scope; a folder that does not exist also gives false.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".zorvek-levelshots-XXXXXX")));
    return probe.open();
}

LevelshotsChoice ChooseLevelshotsFolder(const QString& programFolder, const DataEnvironment& environment)
{
    // The browser's order: beside the program, the user's own, the installed one. The installed
    // one is the package's and is never written, even where it could be (an installer that runs
    // the import with its own rights): the user's own is made, which comes before it.
    const QString beside =
        programFolder.isEmpty() ? QString() : LevelshotsCandidates(programFolder, {}).value(0);
    // This is empty when the environment gives no base for the user's folder, which leads to the
    // problem set below.
    const QString user = LevelshotsCandidates(QString(), environment).value(0);
    LevelshotsChoice choice;
    // The folder beside the program is checked first, so it wins even when the user's own also
    // exists; an empty candidate is skipped.
    for (const QString& candidate : {beside, user}) {
        if (candidate.isEmpty() || !QFileInfo(candidate).isDir())
            continue;
        if (CanWriteFolder(candidate)) {
            choice.folder = candidate;
        } else {
            // The browser reads this one before any other: writing another would change nothing.
            choice.problem = "do složky obrázků map " + NativePath(candidate) + " nelze zapisovat";
        }
        // The first existing candidate ends the search either way: if it cannot be written, folder
        // stays empty, problem is set and made stays false.
        return choice;
    }
    if (user.isEmpty()) {
        choice.problem = "není kam zapisovat: chybí proměnná HOME (XDG_DATA_HOME, LOCALAPPDATA)";
        return choice;
    }
    const QDir dir(user);
    for (const QString& game : GameFolders()) {
        // mkpath also makes the user folder itself and succeeds for a folder that is already
        // there; the first failure stops the loop, but the folders made before it stay.
        if (!dir.mkpath(game)) {
            choice.problem = "složku obrázků map " + NativePath(dir.filePath(game)) + " nelze vytvořit";
            return choice;
        }
    }
    choice.folder = user;
    choice.made = true;
    return choice;
}

#ifndef Q_OS_WIN

GameFolderWriter::~GameFolderWriter()
{
    // m_folder stays -1 unless open got as far as a successful openat.
    if (m_folder >= 0)
        ::close(m_folder);
}

bool GameFolderWriter::open(const QString& levelshots, const QString& gameFolder, std::string& problem)
{
    // m_path is set before any failure, so path() and the problem text name the game folder even
    // when open returns false.
    m_path = QDir(levelshots).filePath(gameFolder);
    // The parent is opened once so that mkdirat and openat both resolve gameFolder inside the same
    // directory.
    const int parent = ::open(QFile::encodeName(levelshots).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) {
        problem = "složku " + NativePath(levelshots) + " nelze otevřít: " + SystemError();
        return false;
    }
    const QByteArray name = QFile::encodeName(gameFolder);
    // EEXIST is accepted because an existing entry, whether or not it is a folder, is judged by
    // the openat that follows.
    if (::mkdirat(parent, name.constData(), 0755) != 0 && errno != EEXIST) {
        problem = "složku " + NativePath(m_path) + " nelze vytvořit: " + SystemError();
        ::close(parent);
        return false;
    }
    // O_NOFOLLOW makes this fail when the entry is a symlink, and O_DIRECTORY makes it fail for
    // anything that is not a directory.
    m_folder = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // errno is saved here because the close that follows may overwrite it.
    const int openError = errno;
    ::close(parent);
    if (m_folder < 0) {
        struct stat entry;
        // This check only chooses the message: it looks at m_path again by path to tell a link
        // apart from any other failure.
        const bool link =
            ::fstatat(AT_FDCWD, QFile::encodeName(m_path).constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(entry.st_mode);
        problem = link ? "složka " + NativePath(m_path) + " je odkaz: do ní se nezapisuje"
                       : "složku " + NativePath(m_path) + " nelze otevřít: " + std::strerror(openError);
        return false;
    }
    return true;
}

bool GameFolderWriter::has(const QString& fileName) const
{
    struct stat entry;
    // AT_SYMLINK_NOFOLLOW makes a dangling link count as present.
    return ::fstatat(m_folder, QFile::encodeName(fileName).constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
}

bool GameFolderWriter::write(const QString& fileName, const QByteArray& bytes, std::string& problem)
{
    // The counter is shared by every writer and thread; together with the process id it keeps
    // names from clashing across processes.
    static std::atomic<unsigned> counter{0};
    const QByteArray name = QFile::encodeName(fileName);
    QByteArray temporary;
    int file = -1;
    // A name of its own: made new (O_EXCL), never an entry that is there, link or not.
    for (int attempt = 0; attempt < 100 && file < 0; ++attempt) {
        // For example, "a.jpg" in process 1234 with the counter at 7 gives ".a.jpg.1234-7.tmp", a
        // hidden name in the same folder.
        temporary =
            "." + name + "." + QByteArray::number(::getpid()) + "-" + QByteArray::number(counter++) + ".tmp";
        file = ::openat(m_folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0644);
        // Only a name clash is retried, up to 100 times; any other error ends the loop at once.
        if (file < 0 && errno != EEXIST)
            break;
    }
    if (file < 0) {
        problem = "soubor v " + NativePath(m_path) + " nelze vytvořit: " + SystemError();
        return false;
    }
    qsizetype written = 0;
    // A partial write continues from where it stopped, and EINTR is retried; a zero or other
    // failed write leaves written short.
    while (written < bytes.size()) {
        const ssize_t done =
            ::write(file, bytes.constData() + written, static_cast<std::size_t>(bytes.size() - written));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        written += done;
    }
    const int writeError = errno;
    const bool closed = ::close(file) == 0;
    // A short write reports the saved writeError; otherwise the failure came from close, and errno
    // still holds its error.
    if (written != bytes.size() || !closed) {
        problem = NativePath(QDir(m_path).filePath(fileName)) +
                  " nelze zapsat: " + std::strerror(written != bytes.size() ? writeError : errno);
        ::unlinkat(m_folder, temporary.constData(), 0);
        return false;
    }
    // The rename happens within one folder and replaces the entry at the name; a link there is
    // replaced itself, not followed.
    if (::renameat(m_folder, temporary.constData(), m_folder, name.constData()) != 0) {
        problem = NativePath(QDir(m_path).filePath(fileName)) + " nelze zapsat: " + SystemError();
        ::unlinkat(m_folder, temporary.constData(), 0);
        return false;
    }
    return true;
}

#else

GameFolderWriter::~GameFolderWriter() = default;

bool GameFolderWriter::open(const QString& levelshots, const QString& gameFolder, std::string& problem)
{
    m_path = QDir(levelshots).filePath(gameFolder);
    const QFileInfo info(m_path);
    // Here the check is made by path, not through a descriptor, so it reflects the entry only at
    // this moment.
    if (info.isSymLink() || info.isJunction()) {
        problem = "složka " + NativePath(m_path) + " je odkaz: do ní se nezapisuje";
        return false;
    }
    if (!info.exists() && !QDir(levelshots).mkdir(gameFolder)) {
        problem = "složku " + NativePath(m_path) + " nelze vytvořit";
        return false;
    }
    // An existing entry skips the mkdir above; if it is a file, it is rejected here.
    if (!QFileInfo(m_path).isDir()) {
        problem = NativePath(m_path) + " není složka";
        return false;
    }
    return true;
}

bool GameFolderWriter::has(const QString& fileName) const
{
    const QFileInfo info(QDir(m_path).filePath(fileName));
    // isSymLink covers a link whose target is missing, for which exists() is false.
    return info.exists() || info.isSymLink();
}

bool GameFolderWriter::write(const QString& fileName, const QByteArray& bytes, std::string& problem)
{
    static std::atomic<unsigned> counter{0};
    const QString target = QDir(m_path).filePath(fileName);
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    // A name of its own: made new (CREATE_NEW), never an entry that is there, link or not.
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary =
            QDir::toNativeSeparators(
                QDir(m_path).filePath(
                    QStringLiteral(".%1.%2-%3.tmp").arg(fileName).arg(GetCurrentProcessId()).arg(counter++)))
                .toStdWString();
        // With a share mode of 0, no other handle can open the file while it is being written.
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        problem = "soubor v " + NativePath(m_path) + " nelze vytvořit (chyba " +
                  std::to_string(GetLastError()) + ")";
        return false;
    }
    qsizetype written = 0;
    while (written < bytes.size()) {
        DWORD done = 0;
        // WriteFile takes a DWORD count, so the bytes go in chunks of at most 1 MiB; 3 MiB plus 5
        // bytes takes four calls.
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(bytes.size() - written, 1 << 20));
        if (!WriteFile(file, bytes.constData() + written, chunk, &done, nullptr) || done == 0)
            break;
        written += done;
    }
    // The error is read before CloseHandle, which may change it.
    const DWORD writeError = GetLastError();
    const bool closed = CloseHandle(file) != 0;
    if (written != bytes.size() || !closed) {
        problem = NativePath(target) + " nelze zapsat (chyba " + std::to_string(writeError) + ")";
        DeleteFileW(temporary.c_str());
        return false;
    }
    // MoveFileEx replaces the entry that is there, a link itself and not what it points at.
    if (!MoveFileExW(temporary.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        problem = NativePath(target) + " nelze zapsat (chyba " + std::to_string(GetLastError()) + ")";
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

#endif

} // namespace zorvek
