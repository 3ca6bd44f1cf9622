#pragma once

#include <array>

#include <QAbstractSocket>
#include <QtGlobal>

class QHostAddress;

namespace zorvek {

// A server's UDP address as the system's socket calls take and give it: the address bytes in
// network order, the port, and for IPv6 the interface a link-local address is reached by.
struct UdpPeer
{
    enum class Family { None, IPv4, IPv6 };
    Family family = Family::None;
    std::array<unsigned char, 16> address{}; // IPv4 in the first 4 bytes
    quint16 port = 0;
    quint32 scope = 0;

    // The peer for address:port; an IPv4-mapped IPv6 address is its IPv4 address. Family::None
    // for an address of no protocol.
    static UdpPeer from(const QHostAddress& address, quint16 port);
    // The same server: family, address and port (a reply carries the scope of the interface
    // it came in on, which a query's peer may name in another way).
    bool sameServer(const UdpPeer& other) const
    {
        return family == other.family && port == other.port && address == other.address;
    }
};

// One nonblocking UDP socket of the system, closed with the object. The status sockets use
// the system's calls directly: one call to send a query and one to read a reply, where Qt's
// socket engine would add options, address queries and read-notifier switches around each.
// The system binds the socket to a port of its choosing on the first send.
class UdpHandle
{
public:
    UdpHandle() = default;
    ~UdpHandle();
    UdpHandle(const UdpHandle&) = delete;
    UdpHandle& operator=(const UdpHandle&) = delete;

    // Opens a socket for peers of `family`, closing the one held. False when the system
    // gives none.
    bool open(UdpPeer::Family family);
    void close();
    bool isOpen() const { return m_descriptor != kNone; }
    UdpPeer::Family family() const { return m_family; }
    // For a QSocketNotifier.
    qintptr descriptor() const { return m_descriptor; }

    // True when the whole datagram went out.
    bool sendTo(const UdpPeer& peer, const char* data, qsizetype size);
    // Reads the next datagram into data (at most `capacity` bytes) and its sender into *from.
    // Returns its size, or -1 with the reason in *error: TemporaryError when nothing waits,
    // ConnectionRefusedError for an ICMP "port unreachable" of an earlier send (reported so by
    // Windows), DatagramTooLargeError, NetworkError for any other failure.
    qint64 receiveFrom(char* data, qsizetype capacity, UdpPeer* from, QAbstractSocket::SocketError* error);

private:
    // Why the last socket call failed, as the reasons of receiveFrom.
    static QAbstractSocket::SocketError lastError();
    // A call stopped by a signal before it did anything; it is made again.
    static bool lastCallInterrupted();

    static constexpr qintptr kNone = -1; // also Windows' INVALID_SOCKET
    qintptr m_descriptor = kNone;
    UdpPeer::Family m_family = UdpPeer::Family::None;
};

} // namespace zorvek
