#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

#include "lists/ReplySummary.h"

class QEventLoop;
class QHostAddress;
class QTimer;

namespace zorvek {

class HostLookup;
class StatusSockets;

// A server to ask: host and port as a list or a master gives them.
struct ProbeTarget
{
    std::string host;
    std::string port;
};

struct ProbeResult
{
    enum class Outcome {
        NoAddress, // the host is no address and no name that resolves, or the port is bad
        Silent,    // no reply within the wait
        Answered,
    };
    Outcome outcome = Outcome::Silent;
    int pingMs = 0; // send to first reply
    ReplySummary reply;
};

// Sends the browser's status query to many servers through the browser's status sockets
// and takes the first reply of each, as the browser does: at most `inFlight` queries at a
// time, a place freed as soon as its reply comes or its wait has passed. Each server's wait
// starts when it is taken up (its name lookup counts against it).
class ServerProbe : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxInFlight = 255;

    explicit ServerProbe(int waitMs, int inFlight = kMaxInFlight, QObject* parent = nullptr);
    ~ServerProbe() override;

    // Asks every target and returns their results in the same order. Runs a local event loop
    // until each has answered or waited out.
    std::vector<ProbeResult> run(const std::vector<ProbeTarget>& targets);

private:
    struct Running
    {
        std::size_t target = 0;
        int slot = 0; // 0 while the name is looked up
        qint64 deadline = 0;
        QElapsedTimer sent;
    };

    void takeUpNext();
    void send(Running& running, const QHostAddress& address, quint16 port);
    void finish(std::size_t target);
    void expire();
    void onReply(int slot, const QByteArray& datagram);
    void onLookedUp(const QByteArray& host);
    void armTimer();

    int m_waitMs;
    int m_inFlight;
    QByteArray m_query;
    StatusSockets* m_sockets;
    HostLookup* m_lookup;
    QTimer* m_timer;
    QElapsedTimer m_clock;
    QEventLoop* m_loop = nullptr;

    const std::vector<ProbeTarget>* m_targets = nullptr;
    std::vector<ProbeResult> m_results;
    std::size_t m_next = 0;
    std::size_t m_done = 0;
    std::map<std::size_t, Running> m_running; // by target
    std::deque<std::size_t> m_byDeadline;     // targets in take-up order: deadlines ascend
    std::vector<int> m_freeSlots;
    std::map<int, std::size_t> m_slotTarget;
};

} // namespace zorvek
