/*
 * Drives a child program through a line protocol on its standard input and output. start adds the
 * list host and server count to the arguments and waits for a "ready" line. round writes "round"
 * and parses the reply, clearHandlerTimes writes "clear", and finish writes "end", closes standard
 * input and parses the handler summary. Each read goes through readLine's deadline.
 */
#include "WindowChild.h"

#include <QDeadlineTimer>

namespace zorvek {

WindowChild::~WindowChild()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The destructor kills the child rather than asking it to end; a child that already finished
    // is left alone.
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool WindowChild::start(const QString& program, const QStringList& arguments, const QString& listHost,
                        int servers, int startMs)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, arguments + QStringList{QStringLiteral("--list-host"), listHost,
                                                     QStringLiteral("--servers"), QString::number(servers)});
    if (!m_process.waitForStarted(startMs)) {
        m_error = program + QStringLiteral(" did not start: ") + m_process.errorString();
        return false;
    }
    const QString first = readLine(startMs);
    if (first != QLatin1String("ready")) {
        m_error =
            first.isEmpty() ? QStringLiteral("no first refresh within %1 s").arg(startMs / 1000) : first;
        return false;
    }
    return true;
}

WindowChild::Round WindowChild::round()
{
    Round result;
    m_process.write("round\n");
    // "round COMPLETE PAINTED_MS"
    const QStringList words = readLine(10000).split(QLatin1Char(' '));
    // A missing or malformed reply leaves complete false and paintedMs 0.
    if (words.size() != 3 || words[0] != QLatin1String("round"))
        return result;
    result.complete = words[1] == QLatin1String("1");
    result.paintedMs = words[2].toDouble();
    return result;
}

void WindowChild::clearHandlerTimes()
{
    m_process.write("clear\n");
}

Summary WindowChild::finish()
{
    Summary handler;
    m_process.write("end\n");
    m_process.closeWriteChannel();
    // "handler COUNT MEDIAN_US P99_US MAX_US"
    const QStringList words = readLine(10000).split(QLatin1Char(' '));
    if (words.size() == 5 && words[0] == QLatin1String("handler")) {
        handler.count = words[1].toInt();
        handler.median = words[2].toDouble();
        handler.p99 = words[3].toDouble();
        handler.max = words[4].toDouble();
    }
    // The child gets up to ten seconds to exit after its summary before it is killed.
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    return handler;
}

QString WindowChild::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return {};
        // The wait is never shorter than 1 ms; an expired deadline is caught on the next check of
        // the loop.
        m_process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    // A Windows program writes its lines with "\r\n".
    return QString::fromLatin1(m_process.readLine()).trimmed();
}

} // namespace zorvek
