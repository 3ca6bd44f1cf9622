#pragma once

#include <set>
#include <string>
#include <vector>

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include "lists/MasterProtocol.h"

class QEventLoop;
class QTimer;
class QUdpSocket;

namespace zorvek {

class HostLookup;

// What one master answered.
struct MasterOutcome
{
    std::string master; // "host:port" as given
    bool resolved = false;
    bool answered = false; // any answer datagram came
    bool complete = false; // an end of answer ("\EOF") came for every request
    int datagrams = 0;
    int malformed = 0;       // datagrams with bytes that are no entry
    std::size_t entries = 0; // distinct entries kept
    bool capped = false;     // more than kMaxEntries distinct entries were sent
};

// Asks masters for a game's servers ("getservers" once per protocol number) over UDP and
// gathers the entries of their answers until each master has ended every answer or the wait
// has passed. Entries from anything but the master's own address and port are not read.
class MasterQuery : public QObject
{
    Q_OBJECT

public:
    static constexpr std::size_t kMaxEntries = 20000; // per master

    explicit MasterQuery(int waitMs, QObject* parent = nullptr);
    ~MasterQuery() override;

    // masters: "host" and port pairs. Returns the distinct entries of all masters, in
    // address order; outcomes() tells what each master did.
    std::set<ServerAddress> run(const std::vector<std::pair<std::string, quint16>>& masters,
                                const std::vector<int>& protocols);
    const std::vector<MasterOutcome>& outcomes() const { return m_outcomes; }

private:
    struct Master
    {
        std::string host;
        quint16 port = 0;
        QHostAddress address;
        QUdpSocket* socket = nullptr;
        int ends = 0;
        bool done = false;
        std::set<ServerAddress> entries;
    };

    void ask(std::size_t index);
    void read(std::size_t index);
    void onLookedUp(const QByteArray& host);
    void checkDone();

    int m_waitMs;
    HostLookup* m_lookup;
    QTimer* m_timer;
    QEventLoop* m_loop = nullptr;
    std::vector<int> m_protocols;
    std::vector<Master> m_masters;
    std::vector<MasterOutcome> m_outcomes;
    QByteArray m_buffer; // every datagram is read into it
};

} // namespace zorvek
