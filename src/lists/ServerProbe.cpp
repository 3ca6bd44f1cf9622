/*
 * Probes many servers with a bounded number of status queries in flight. takeUpNext() starts
 * targets in order; each gets a deadline and is sent at once, failed at once, or left for
 * onLookedUp while its name lookup is pending. A reply on its slot (onReply) or a passed deadline
 * (expire) ends a target through finish(), which frees its slot, and each of these then calls
 * takeUpNext() to fill the freed place. m_byDeadline lets armTimer keep one single-shot timer set
 * for the earliest deadline. The event loop ends when every target has a result.
 */
#include "lists/ServerProbe.h"

#include <algorithm>

#include <QEventLoop>
#include <QTimer>

#include "query/HostLookup.h"
#include "query/HostNames.h"
#include "query/StatusReply.h"
#include "query/StatusSockets.h"

namespace zorvek {

namespace {

// The browser takes a datagram of ten bytes or fewer for no reply.
constexpr qsizetype kShortestReply = 11;

// Built once in the constructor and reused for every send.
QByteArray statusQueryBytes()
{
    const std::string query = StatusQuery();
    return QByteArray(query.data(), static_cast<qsizetype>(query.size()));
}

} // namespace

// inFlight is clamped to 1..kMaxInFlight, so 0 becomes 1 and 1000 becomes 255. Slot numbers then
// run from 1 to m_inFlight, which leaves 0 to mean "no slot".
ServerProbe::ServerProbe(int waitMs, int inFlight, QObject* parent)
    : QObject(parent), m_waitMs(std::max(0, waitMs)), m_inFlight(std::clamp(inFlight, 1, kMaxInFlight)),
      m_query(statusQueryBytes()), m_sockets(new StatusSockets(this)), m_lookup(new HostLookup(this)),
      m_timer(new QTimer(this))
{
    m_sockets->createSockets();
    m_timer->setSingleShot(true);
    // A precise timer keeps coarse timer rounding from stretching a server's wait.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &ServerProbe::expire);
    connect(m_sockets, &StatusSockets::dataArrival, this, &ServerProbe::onReply);
    connect(m_lookup, &HostLookup::lookedUp, this, &ServerProbe::onLookedUp);
}

ServerProbe::~ServerProbe() = default;

std::vector<ProbeResult> ServerProbe::run(const std::vector<ProbeTarget>& targets)
{
    m_targets = &targets;
    m_results.assign(targets.size(), {});
    m_next = 0;
    m_done = 0;
    m_running.clear();
    m_byDeadline.clear();
    m_slotTarget.clear();
    m_freeSlots.clear();
    // The slots are pushed in descending order, so back() hands out slot 1 first.
    for (int slot = m_inFlight; slot >= 1; --slot)
        m_freeSlots.push_back(slot);
    m_clock.start();

    QEventLoop loop;
    m_loop = &loop;
    takeUpNext();
    // When every target ended at once (bad ports, failed lookups), takeUpNext has already counted
    // them all done, and the loop is skipped.
    if (m_done < targets.size())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_loop = nullptr;
    m_timer->stop();
    m_targets = nullptr;
    return std::move(m_results);
}

void ServerProbe::takeUpNext()
{
    // Both limits are needed. m_running also holds targets that wait for a name and hold no slot
    // yet.
    while (m_targets && m_next < m_targets->size() && !m_freeSlots.empty() &&
           static_cast<int>(m_running.size()) < m_inFlight) {
        const std::size_t index = m_next++;
        const ProbeTarget& target = (*m_targets)[index];
        // A port that does not parse is counted done at once and never enters m_running or the
        // deadline queue.
        const std::optional<quint16> port = portNumber(target.port);
        if (!port) {
            m_results[index].outcome = ProbeResult::Outcome::NoAddress;
            ++m_done;
            continue;
        }
        Running& running = m_running[index];
        running.target = index;
        running.deadline = m_clock.elapsed() + m_waitMs;
        // Every deadline is the clock plus the same m_waitMs, and the clock never goes back, so
        // pushing in take-up order keeps the deque sorted.
        m_byDeadline.push_back(index);
        const HostLookup::Result found = m_lookup->find(target.host);
        if (found.status == HostLookup::Status::Known) {
            send(running, found.address, *port);
        } else if (found.status == HostLookup::Status::Failed) {
            m_results[index].outcome = ProbeResult::Outcome::NoAddress;
            // The target got no slot, so finish() only removes it and counts it done.
            finish(index);
        }
        // Pending: onLookedUp sends it.
    }
    // Quits here as well, for the case where the last targets ended without any reply.
    if (m_loop && m_done == (m_targets ? m_targets->size() : 0))
        m_loop->quit();
    armTimer();
}

void ServerProbe::send(Running& running, const QHostAddress& address, quint16 port)
{
    // Takes the last free slot and maps it to the target so onReply can find its owner. Callers
    // make sure a slot is free first.
    running.slot = m_freeSlots.back();
    m_freeSlots.pop_back();
    m_slotTarget[running.slot] = running.target;
    // The ping is measured from here, not from take-up, so lookup time is not part of pingMs.
    running.sent.start();
    // A failed send is a server that does not answer: its wait runs out.
    m_sockets->send(running.slot, address, port, m_query);
}

void ServerProbe::finish(std::size_t target)
{
    const auto it = m_running.find(target);
    if (it == m_running.end())
        return;
    // A slot of 0 means the target never got a slot, so there is nothing to close or free.
    if (it->second.slot != 0) {
        // Later datagrams of this server are not read: the slot waits for its next query.
        m_sockets->close(it->second.slot);
        m_slotTarget.erase(it->second.slot);
        m_freeSlots.push_back(it->second.slot);
    }
    m_running.erase(it);
    ++m_done;
}

void ServerProbe::expire()
{
    const qint64 now = m_clock.elapsed();
    while (!m_byDeadline.empty()) {
        // Finished targets are dropped from the front. The first target still running whose
        // deadline is later stops the scan, because the targets behind it are due no earlier.
        const std::size_t target = m_byDeadline.front();
        const auto it = m_running.find(target);
        if (it == m_running.end()) {
            m_byDeadline.pop_front();
            continue;
        }
        if (it->second.deadline > now)
            break;
        m_byDeadline.pop_front();
        m_results[target].outcome = ProbeResult::Outcome::Silent;
        finish(target);
    }
    takeUpNext();
}

void ServerProbe::onReply(int slot, const QByteArray& datagram)
{
    const auto owner = m_slotTarget.find(slot);
    // A datagram on a slot that no target owns, or one too short to count, is ignored, and the
    // owning target, if any, keeps waiting.
    if (owner == m_slotTarget.end() || datagram.size() < kShortestReply)
        return;
    const std::size_t target = owner->second;
    Running& running = m_running[target];
    ProbeResult& result = m_results[target];
    result.outcome = ProbeResult::Outcome::Answered;
    // The ping is the whole milliseconds from send to this first reply.
    result.pingMs = static_cast<int>(running.sent.elapsed());
    result.reply =
        SummarizeReply(std::string_view(datagram.constData(), static_cast<std::size_t>(datagram.size())));
    finish(target);
    takeUpNext();
}

void ServerProbe::onLookedUp(const QByteArray& host)
{
    if (!m_targets)
        return;
    const std::string name = host.toStdString();
    // Every running target that waited for this name.
    std::vector<std::size_t> waiting;
    // The indexes are collected first because finish() erases from m_running, which would break
    // this iteration.
    for (const auto& [index, running] : m_running) {
        if (running.slot == 0 && (*m_targets)[index].host == name)
            waiting.push_back(index);
    }
    for (const std::size_t index : waiting) {
        // Each waiting target asks find() again; a result that is still Pending leaves it waiting.
        const HostLookup::Result found = m_lookup->find(name);
        if (found.status == HostLookup::Status::Known && !m_freeSlots.empty()) {
            // The port parsed in takeUpNext, or the target would not be in m_running.
            send(m_running[index], found.address, *portNumber((*m_targets)[index].port));
        } else if (found.status != HostLookup::Status::Pending) {
            m_results[index].outcome = ProbeResult::Outcome::NoAddress;
            finish(index);
        }
    }
    takeUpNext();
}

void ServerProbe::armTimer()
{
    // The earliest deadline of what still runs.
    while (!m_byDeadline.empty() && !m_running.count(m_byDeadline.front()))
        m_byDeadline.pop_front();
    if (m_byDeadline.empty()) {
        m_timer->stop();
        return;
    }
    // Deadlines ascend in take-up order: a timer that runs already is set for one no later
    // than the earliest now, and expire() sets it again for what is earliest then. Setting it
    // anew at every reply would cost a timer registration each.
    if (m_timer->isActive())
        return;
    // A deadline at 3000 ms with the clock at 2990 starts the timer for 10 ms. A deadline already
    // past starts it at 0, so expire runs at the next turn of the loop.
    const qint64 due = m_running[m_byDeadline.front()].deadline - m_clock.elapsed();
    m_timer->start(static_cast<int>(std::max<qint64>(0, due)));
}

} // namespace zorvek
