#pragma once

#include <array>
#include <memory>

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>

#include "query/UdpHandle.h"

class QHostAddress;

namespace zorvek {

class ArrivalWatch;

// Whether a slot's socket reads on after the `failures`-th read of one arrival event failed
// with `error`. Windows reports an ICMP "port unreachable" for an earlier query (nothing
// listens there) as an arrival whose read fails with ConnectionRefusedError: that is no
// reply, the real one may still come, and the datagrams behind it are read (a bounded number
// of such failures at a time). Any other failure ends the pass; the next arrival reads again.
bool ReadsOnAfterFailedRead(QAbstractSocket::SocketError error, int failures);

// The socket array sockCOD: one UDP socket per server slot 1..255, each sending its
// slot's status query and delivering what that slot's server sends back.
class StatusSockets : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSlots = 255;
    // Refused reads (see ReadsOnAfterFailedRead) that one arrival event reads past.
    static constexpr int kRefusedReadLimit = 32;
    // Datagrams one arrival event reads at most; the rest raise the next event, after the
    // event loop has seen to everything else.
    static constexpr int kReadsPerEvent = 64;

    explicit StatusSockets(QObject* parent = nullptr);
    ~StatusSockets() override;

    // Slot 1 has its socket from construction; this gives slots 2..255 theirs. A slot's
    // system socket is made when it first sends: before that there is nothing it could do.
    void createSockets();
    // The slots that have a socket and may send: 1, or 255 after createSockets.
    int count() const { return m_count; }

    // Sends the datagram from slot's socket to address:port and remembers that
    // sender as the only one whose datagrams count for the slot. False when the
    // socket is missing or the send failed.
    bool send(int slot, const QHostAddress& address, quint16 port, const QByteArray& datagram);

    // Closes slot's socket for the query it was sent: nothing more arrives on it until
    // its next send, and what was sent to it meanwhile is dropped before that send.
    void close(int slot);

signals:
    // A datagram from the server that slot's last query went to.
    void dataArrival(int slot, const QByteArray& datagram);

private:
    struct Slot
    {
        std::unique_ptr<UdpHandle> socket;
        UdpPeer peer;
        // Closed for the current query: what arrives is read away unseen, and what waits
        // at the next send is dropped before it.
        bool closed = false;
        int strays = 0; // read away since the slot closed
    };

    // Gives the slot an open socket for peers of `family`, watched for arrivals.
    bool openSocket(Slot& slot, int index, UdpPeer::Family family);
    void closeSocket(Slot& slot);
    void readPending(int slot);
    // Reads away what waits on a closed slot's socket; false when a flood waits there.
    bool dropPending(Slot& slot);

    ArrivalWatch* m_watch;
    std::array<Slot, kSlots + 1> m_slots{}; // 1..255
    int m_count = 1;
    // Datagrams read away from a closed slot at a time; a socket flooded with more is closed
    // and the system drops what waits on it.
    static constexpr int kStrayLimit = 32;
    // Larger than any UDP payload (65,535 bytes less the 8-byte header).
    static constexpr int kDatagramLimit = 65536;
    QByteArray m_buffer; // every datagram is read into it, then copied out
};

} // namespace zorvek
