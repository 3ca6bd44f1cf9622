#include "query/StatusSockets.h"

#include <QHostAddress>

#include "query/ArrivalWatch.h"

namespace zorvek {

bool ReadsOnAfterFailedRead(QAbstractSocket::SocketError error, int failures)
{
    return error == QAbstractSocket::ConnectionRefusedError && failures <= StatusSockets::kRefusedReadLimit;
}

StatusSockets::StatusSockets(QObject* parent)
    : QObject(parent), m_watch(new ArrivalWatch(this)), m_buffer(kDatagramLimit, Qt::Uninitialized)
{
    connect(m_watch, &ArrivalWatch::readable, this, &StatusSockets::readPending);
}

StatusSockets::~StatusSockets()
{
    for (Slot& slot : m_slots)
        closeSocket(slot);
}

void StatusSockets::createSockets()
{
    m_count = kSlots;
}

bool StatusSockets::openSocket(Slot& slot, int index, UdpPeer::Family family)
{
    closeSocket(slot);
    auto socket = std::make_unique<UdpHandle>();
    if (!socket->open(family))
        return false;
    // The watch stays on while the socket lives: an arrival on a closed slot is read away at
    // once rather than switching the watch off and on around every query.
    if (!m_watch->add(index, socket->descriptor()))
        return false;
    slot.socket = std::move(socket);
    return true;
}

void StatusSockets::closeSocket(Slot& slot)
{
    // The watch lets go of the socket before it closes: the event loop must never watch a
    // closed one.
    if (slot.socket)
        m_watch->remove(static_cast<int>(&slot - m_slots.data()));
    slot.socket.reset();
    slot.closed = false;
    slot.strays = 0;
}

bool StatusSockets::send(int slot, const QHostAddress& address, quint16 port, const QByteArray& datagram)
{
    if (slot < 1 || slot > m_count)
        return false;
    Slot& s = m_slots[slot];
    s.peer = UdpPeer::from(address, port);
    if (s.peer.family == UdpPeer::Family::None)
        return false;
    // A slot keeps its socket, and the port the system gave it, from query to query. A server
    // of the other IP version needs a socket of its own, and so does a slot flooded since its
    // last reply: the system drops the flood with the old socket.
    const bool keep = s.socket && s.socket->family() == s.peer.family && (!s.closed || dropPending(s));
    if (!keep && !openSocket(s, slot, s.peer.family))
        return false;
    s.closed = false;
    s.strays = 0;
    m_watch->setEnabled(slot, true); // off when strays flooded the closed slot
    return s.socket->sendTo(s.peer, datagram.constData(), datagram.size());
}

void StatusSockets::close(int slot)
{
    // A socket that never sent has nothing to close.
    if (slot < 1 || slot > kSlots || !m_slots[slot].socket)
        return;
    // The socket stays bound: unbinding and binding again for every query is what a
    // refresh of many servers would spend most of its time on.
    m_slots[slot].closed = true;
}

bool StatusSockets::dropPending(Slot& slot)
{
    UdpPeer sender;
    QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
    for (int n = 0; n < kStrayLimit; ++n) {
        if (slot.socket->receiveFrom(m_buffer.data(), m_buffer.size(), &sender, &error) < 0 &&
            !ReadsOnAfterFailedRead(error, 1))
            return error == QAbstractSocket::TemporaryError;
    }
    return false;
}

void StatusSockets::readPending(int slot)
{
    Slot& s = m_slots[slot];
    // Every read of an arrival event reads a datagram or learns that none waits: a socket
    // whose arrival goes unread is never reported again on Windows. Only datagrams from
    // the queried server's address and port are delivered; the handler may close the slot.
    int failedReads = 0;
    for (int reads = 0; reads < kReadsPerEvent && s.socket; ++reads) {
        UdpPeer sender;
        QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
        // The buffer holds the largest datagram there is: no asking for the size first.
        const qint64 size = s.socket->receiveFrom(m_buffer.data(), m_buffer.size(), &sender, &error);
        if (size < 0) {
            // Nothing is delivered: the slot keeps its row until a reply comes. Nothing
            // more waiting ends the pass as any other failure does.
            if (ReadsOnAfterFailedRead(error, ++failedReads))
                continue;
            return;
        }
        // A closed slot's datagrams are strays: late or repeated replies, or not from its
        // server at all. They are read away unseen; behind more than a few waits a flood,
        // which the system drops at less cost once the slot no longer listens.
        if (s.closed) {
            if (++s.strays >= kStrayLimit) {
                m_watch->setEnabled(slot, false);
                return;
            }
            continue;
        }
        if (!sender.sameServer(s.peer))
            continue;
        emit dataArrival(slot, QByteArray(m_buffer.constData(), size));
        // The handler closed the slot for its first reply: what else waits raises its own
        // event, and is read away then, instead of one more read for every reply now.
        if (s.closed)
            return;
    }
}

} // namespace zorvek
