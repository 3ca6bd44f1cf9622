#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include "Stats.h"

namespace zorvek {

// bench_window_child started as a child process and driven round by round through its
// standard input: the Linux build as it stands, or the Windows build through Wine.
class WindowChild
{
public:
    struct Round
    {
        bool complete = false; // the child answered, with every reply of the round
        double paintedMs = 0;
    };

    explicit WindowChild(QString name) : m_name(std::move(name)) {}
    ~WindowChild();
    WindowChild(const WindowChild&) = delete;
    WindowChild& operator=(const WindowChild&) = delete;

    // Starts `program` with `arguments` (the list host and the servers are added) and waits
    // up to startMs for its first refresh to be complete.
    bool start(const QString& program, const QStringList& arguments, const QString& listHost, int servers,
               int startMs);
    const QString& name() const { return m_name; }
    const QString& errorString() const { return m_error; }

    Round round();
    void clearHandlerTimes();
    // Ends the child; the reply handler's times it reports (count, median, p99, max).
    Summary finish();

private:
    // The next line of standard output, trimmed; empty when none came within timeoutMs.
    QString readLine(int timeoutMs);

    QString m_name;
    QString m_error;
    QProcess m_process;
};

} // namespace zorvek
