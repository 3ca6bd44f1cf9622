/*
 * Runs one blocking round of master queries. run() resets per-master state and resolves each host
 * through HostLookup, and ask() opens one UDP socket per resolved master and sends one getservers
 * request per protocol number. Datagrams come in through read(), which parses them with
 * ReadMasterDatagram and adds their entries to that master's set; lookups that finish later come
 * in through onLookedUp. A local event loop runs until checkDone() finds every master done or the
 * single-shot timer fires. Then the sockets are closed and the entries of all masters are merged
 * into one sorted set.
 */
#include "lists/MasterQuery.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QTimer>
#include <QUdpSocket>

#include "query/HostLookup.h"

namespace zorvek {

namespace {

// Larger than any UDP payload.
constexpr qint64 kDatagramLimit = 65536;
// Datagrams read in one go: a master that floods its answer cannot hold the wait's timer off.
constexpr int kReadsPerPass = 512;

} // namespace

// A negative wait becomes zero. The buffer is allocated once at the full limit, and every read
// reuses it.
MasterQuery::MasterQuery(int waitMs, QObject* parent)
    : QObject(parent), m_waitMs(std::max(0, waitMs)), m_lookup(new HostLookup(this)),
      m_timer(new QTimer(this)), m_buffer(kDatagramLimit, Qt::Uninitialized)
{
    m_timer->setSingleShot(true);
    // The timeout only ends the loop. Masters that have not finished stay not done, and their
    // outcomes show whatever came before it.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_loop)
            m_loop->quit();
    });
    // A master whose lookup was still pending at find() is asked from onLookedUp once the name is
    // known.
    connect(m_lookup, &HostLookup::lookedUp, this, &MasterQuery::onLookedUp);
}

MasterQuery::~MasterQuery() = default;

std::set<ServerAddress> MasterQuery::run(const std::vector<std::pair<std::string, quint16>>& masters,
                                         const std::vector<int>& protocols)
{
    m_protocols = protocols;
    m_masters.clear();
    m_outcomes.clear();
    // m_masters and m_outcomes are parallel vectors with the same index. ask() and read() capture
    // that index, so neither vector may change size while the loop runs.
    for (const auto& [host, port] : masters) {
        Master master;
        master.host = host;
        master.port = port;
        m_masters.push_back(std::move(master));
        MasterOutcome outcome;
        outcome.master = host + ":" + std::to_string(port);
        m_outcomes.push_back(outcome);
    }

    QEventLoop loop;
    m_loop = &loop;
    // The timer starts before any lookup, so time spent resolving names counts against the wait.
    m_timer->start(m_waitMs);
    // A Pending lookup leaves the master neither asked nor done; onLookedUp takes it up later.
    for (std::size_t i = 0; i < m_masters.size(); ++i) {
        const HostLookup::Result found = m_lookup->find(m_masters[i].host);
        if (found.status == HostLookup::Status::Known) {
            m_masters[i].address = found.address;
            ask(i);
        } else if (found.status == HostLookup::Status::Failed) {
            m_masters[i].done = true;
        }
    }
    // If every lookup failed at once, this stops the timer, and the isActive() test below then
    // skips the loop instead of waiting out the whole time.
    checkDone();
    if (m_timer->isActive())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_loop = nullptr;
    m_timer->stop();

    std::set<ServerAddress> all;
    for (std::size_t i = 0; i < m_masters.size(); ++i) {
        Master& master = m_masters[i];
        if (master.socket) {
            master.socket->close();
            master.socket->deleteLater();
            master.socket = nullptr;
        }
        // This counts distinct kept entries, which is at most kMaxEntries. The master's set is
        // cleared once it has been merged.
        m_outcomes[i].entries = master.entries.size();
        // The set merge drops duplicates across masters: two masters that both list the same
        // address and port give one entry.
        all.insert(master.entries.begin(), master.entries.end());
        master.entries.clear();
    }
    return all;
}

void MasterQuery::ask(std::size_t index)
{
    Master& master = m_masters[index];
    m_outcomes[index].resolved = true;
    master.socket = new QUdpSocket(this);
    master.socket->setProxy(QNetworkProxy::NoProxy);
    // The index is captured by value. It stays valid because m_masters is not resized while the
    // loop runs.
    connect(master.socket, &QUdpSocket::readyRead, this, [this, index] { read(index); });
    for (const int protocol : m_protocols) {
        const std::string request = MasterRequest(protocol);
        master.socket->writeDatagram(request.data(), static_cast<qint64>(request.size()), master.address,
                                     master.port);
    }
}

void MasterQuery::read(std::size_t index)
{
    Master& master = m_masters[index];
    MasterOutcome& outcome = m_outcomes[index];
    for (int n = 0; n < kReadsPerPass && master.socket && master.socket->hasPendingDatagrams(); ++n) {
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 size =
            master.socket->readDatagram(m_buffer.data(), m_buffer.size(), &sender, &senderPort);
        if (size < 0)
            break;
        // Comparing with ConvertV4MappedToIPv4 lets an IPv4-mapped IPv6 sender still match the
        // resolved IPv4 address.
        if (senderPort != master.port || !sender.isEqual(master.address, QHostAddress::ConvertV4MappedToIPv4))
            continue;
        const std::optional<MasterDatagram> answer =
            ReadMasterDatagram(std::string_view(m_buffer.constData(), static_cast<std::size_t>(size)));
        // A datagram that is no answer at all is skipped without being counted.
        if (!answer)
            continue;
        outcome.answered = true;
        ++outcome.datagrams;
        if (answer->malformed)
            ++outcome.malformed;
        for (const ServerAddress& entry : answer->entries) {
            // Once kMaxEntries distinct entries are kept, a new entry sets capped. A repeat of an
            // entry already kept does not set it.
            if (master.entries.size() >= kMaxEntries) {
                outcome.capped = outcome.capped || !master.entries.count(entry);
                continue;
            }
            master.entries.insert(entry);
        }
        // Each \EOF adds one to ends, and done needs as many as there are protocols: two protocol
        // numbers need two \EOF datagrams.
        if (answer->end == MasterDatagram::End::Eof &&
            ++master.ends >= static_cast<int>(m_protocols.size())) {
            master.done = true;
            outcome.complete = true;
        }
    }
    checkDone();
}

void MasterQuery::onLookedUp(const QByteArray& host)
{
    const std::string name = host.toStdString();
    for (std::size_t i = 0; i < m_masters.size(); ++i) {
        Master& master = m_masters[i];
        // Masters already asked or done are skipped, so a repeated signal for the same name never
        // asks a master twice.
        if (master.host != name || master.socket || master.done)
            continue;
        const HostLookup::Result found = m_lookup->find(name);
        if (found.status == HostLookup::Status::Known) {
            master.address = found.address;
            ask(i);
        } else if (found.status == HostLookup::Status::Failed) {
            master.done = true;
        }
    }
    checkDone();
}

// Ends the wait early once all masters are done. With no masters at all, it stops at once.
void MasterQuery::checkDone()
{
    for (const Master& master : m_masters) {
        if (!master.done)
            return;
    }
    m_timer->stop();
    if (m_loop)
        m_loop->quit();
}

} // namespace zorvek
