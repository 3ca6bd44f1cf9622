#pragma once

#include <map>
#include <optional>

#include <QSet>
#include <QString>
#include <QStringList>

namespace zorvek {

// The arguments of one command: options ("--name value", "--name=value", "-o value"), flags
// and the rest in order. "-" alone is an argument (standard input or output).
struct CommandArgs
{
    QStringList positional;
    std::map<QString, QStringList> values; // every value of each option, in order
    QSet<QString> flags;
    bool help = false;
    QString error; // Czech; set when the arguments cannot be read

    QString value(const QString& option) const;
    bool has(const QString& option) const { return values.count(option) != 0; }
};

CommandArgs ReadCommandArgs(const QStringList& args, const QSet<QString>& withValue,
                            const QSet<QString>& flags);

// A wait given in seconds ("2", "0.5"): milliseconds 1..600,000, nothing for anything else.
std::optional<int> WaitMilliseconds(const QString& seconds);

} // namespace zorvek
