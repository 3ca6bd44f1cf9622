/*
 * Reads a command's argument list into a CommandArgs by checking each option against the sets of
 * names the caller allows, stopping at the first argument it cannot place. It also turns a wait
 * given in seconds into bounded milliseconds. A command reads its arguments once and then asks
 * value() and has() about the options.
 */
#include "lists-app/CommandArgs.h"

#include <cmath>

namespace zorvek {

// When an option is given more than once, the last value wins: "--wait 1 --wait 3" gives "3". An
// option never given gives an empty QString.
QString CommandArgs::value(const QString& option) const
{
    const auto it = values.find(option);
    return it == values.end() || it->second.isEmpty() ? QString() : it->second.last();
}

// "--help" or "-h" anywhere sets help, and reading goes on. Any other failure sets a Czech error
// and returns what was read so far.
CommandArgs ReadCommandArgs(const QStringList& args, const QSet<QString>& withValue,
                            const QSet<QString>& flags)
{
    CommandArgs read;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            read.help = true;
            continue;
        }
        if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            read.positional.append(arg);
            continue;
        }
        QString name = arg;
        std::optional<QString> inlineValue;
        // "=" splits only "--" options. "-o=x" keeps the whole text as its name, so it fails as an
        // unknown option.
        if (const qsizetype equals = arg.indexOf(QLatin1Char('='));
            equals > 0 && arg.startsWith(QLatin1String("--"))) {
            name = arg.left(equals);
            inlineValue = arg.mid(equals + 1);
        }
        // A flag written with "=value" is not taken as a flag; unless it is also a value option,
        // it ends as an unknown option.
        if (flags.contains(name) && !inlineValue) {
            read.flags.insert(name);
        } else if (withValue.contains(name)) {
            // The next argument is taken as the value even when it starts with "-": "--wait
            // --json" gives the wait "--json".
            if (!inlineValue && i + 1 >= args.size()) {
                read.error = QStringLiteral("volba %1 potřebuje hodnotu").arg(name);
                return read;
            }
            read.values[name].append(inlineValue ? *inlineValue : args[++i]);
        } else {
            read.error = QStringLiteral("neznámá volba „%1“").arg(arg);
            return read;
        }
    }
    return read;
}

// Rounds to the nearest millisecond before the range check: "0.0004" gives 0 and is refused, "600"
// gives 600000 and is kept, "600.0006" gives 600001 and is refused.
std::optional<int> WaitMilliseconds(const QString& seconds)
{
    bool ok = false;
    const double value = seconds.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double ms = std::round(value * 1000.0);
    if (ms < 1 || ms > 600000)
        return std::nullopt;
    return static_cast<int>(ms);
}

} // namespace zorvek
