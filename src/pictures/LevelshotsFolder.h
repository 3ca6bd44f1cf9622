#pragma once

#include <string>

#include <QByteArray>
#include <QString>

#include "common/DataFolders.h"

namespace zorvek {

// The levelshots folder that the import writes: the one that the browser will read next.
struct LevelshotsChoice
{
    QString folder;      // empty when there is none to write (see problem)
    bool made = false;   // the user's own folder, made now with its game folders
    std::string problem; // why there is none (Czech)
};

// The first folder of the browser's order (LevelshotsCandidates) that exists, of those that
// may be written: beside the program (a portable copy, a build folder), then the user's own.
// When it cannot be written, that is a problem: the browser would read it and not another.
// When neither exists, the user's own folder is made with a folder per game; it comes before
// the installed one (a package's) in the browser's order, which is never written.
LevelshotsChoice ChooseLevelshotsFolder(const QString& programFolder, const DataEnvironment& environment);

// Whether a file can be made in `folder` (a probe file is made and removed).
bool CanWriteFolder(const QString& folder);

// Writes the pictures of one game folder ("cod4") of a levelshots folder. The game folder is
// made when missing; one that is a link is refused, and every picture is made in it as a new
// file of a name of its own, then renamed into place: a running browser never reads half a
// picture, and a link planted where a picture goes is replaced, never written through.
class GameFolderWriter
{
public:
    GameFolderWriter() = default;
    ~GameFolderWriter();
    GameFolderWriter(const GameFolderWriter&) = delete;
    GameFolderWriter& operator=(const GameFolderWriter&) = delete;

    // False, with the reason, when the game folder is a link, is not a folder, or cannot be
    // made or opened.
    bool open(const QString& levelshots, const QString& gameFolder, std::string& problem);

    QString path() const { return m_path; }

    // Whether an entry of that name is there (a link counts, whatever it points at).
    bool has(const QString& fileName) const;

    // Writes the file whole under its name, replacing what is there; false with the reason.
    bool write(const QString& fileName, const QByteArray& bytes, std::string& problem);

private:
    QString m_path;
#ifndef Q_OS_WIN
    int m_folder = -1; // the game folder, opened without following a link
#endif
};

} // namespace zorvek
