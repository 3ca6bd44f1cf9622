#pragma once

#include <QStringList>

namespace zorvek {

// The commands of zorvek-lists. Each takes its own arguments (after the command's name),
// prints in Czech and returns the exit code: 0 all is well, 1 faults found or the work could
// not be done, 2 wrong arguments.
int RunBuild(const QStringList& args);
int RunCheck(const QStringList& args);
int RunProbe(const QStringList& args);
int RunDiscover(const QStringList& args);

// The program's own help.
int RunHelp(bool wrongUse);

} // namespace zorvek
