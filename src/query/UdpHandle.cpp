/*
 * Carries UdpPeer to and from the system's socket address structures and makes the send and read
 * calls that both platforms share, while open, close and the error mapping come from the POSIX and
 * Windows files. UdpPeer::from turns a QHostAddress into the bytes and scope that toSockaddr
 * writes. receiveFrom turns a sender's address back into a UdpPeer, which sameServer compares with
 * the queried one.
 */
#include "query/UdpHandle.h"

#include <cstring>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <QHostAddress>
#include <QNetworkInterface>

namespace zorvek {

namespace {

#ifdef Q_OS_WIN
using NativeSocket = SOCKET;
#else
using NativeSocket = int;
#endif

// Zeroes the whole structure first, so fields not set here are 0, and returns the length of the
// family's structure. Anything other than IPv4 is written as IPv6, and sendTo calls it only for
// the open socket's own family, which is then never None.
socklen_t toSockaddr(const UdpPeer& peer, sockaddr_storage* out)
{
    std::memset(out, 0, sizeof *out);
    if (peer.family == UdpPeer::Family::IPv4) {
        auto* in = reinterpret_cast<sockaddr_in*>(out);
        in->sin_family = AF_INET;
        in->sin_port = htons(peer.port);
        std::memcpy(&in->sin_addr, peer.address.data(), 4);
        return sizeof *in;
    }
    auto* in6 = reinterpret_cast<sockaddr_in6*>(out);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(peer.port);
    std::memcpy(&in6->sin6_addr, peer.address.data(), 16);
    in6->sin6_scope_id = peer.scope;
    return sizeof *in6;
}

UdpPeer fromSockaddr(const sockaddr_storage& from)
{
    UdpPeer peer;
    // A sender of another family leaves Family::None, which sameServer never matches with a
    // queried peer.
    if (from.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&from);
        peer.family = UdpPeer::Family::IPv4;
        peer.port = ntohs(in->sin_port);
        std::memcpy(peer.address.data(), &in->sin_addr, 4);
    } else if (from.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&from);
        peer.family = UdpPeer::Family::IPv6;
        peer.port = ntohs(in6->sin6_port);
        std::memcpy(peer.address.data(), &in6->sin6_addr, 16);
        peer.scope = in6->sin6_scope_id;
    }
    return peer;
}

} // namespace

UdpPeer UdpPeer::from(const QHostAddress& address, quint16 port)
{
    UdpPeer peer;
    peer.port = port;
    bool isIPv4 = false;
    const quint32 v4 = address.toIPv4Address(&isIPv4); // also an IPv4-mapped IPv6 address
    if (isIPv4) {
        peer.family = Family::IPv4;
        peer.address = {static_cast<unsigned char>(v4 >> 24), static_cast<unsigned char>(v4 >> 16),
                        static_cast<unsigned char>(v4 >> 8), static_cast<unsigned char>(v4)};
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        peer.family = Family::IPv6;
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(peer.address.data(), bytes.c, 16);
        // A link-local address names its interface by number or by name.
        const QString scope = address.scopeId();
        if (!scope.isEmpty()) {
            bool isNumber = false;
            // A number such as "3" is taken as it is, and otherwise the text is looked up as an
            // interface name.
            peer.scope = scope.toUInt(&isNumber);
            if (!isNumber)
                peer.scope = static_cast<quint32>(QNetworkInterface::interfaceIndexFromName(scope));
        }
    }
    return peer;
}

UdpHandle::~UdpHandle()
{
    close();
}

bool UdpHandle::sendTo(const UdpPeer& peer, const char* data, qsizetype size)
{
    // A closed handle, or a peer of the other family, fails without a system call.
    if (!isOpen() || peer.family != m_family)
        return false;
    sockaddr_storage to;
    const socklen_t length = toSockaddr(peer, &to);
    for (;;) {
        const auto sent = ::sendto(static_cast<NativeSocket>(m_descriptor), data, static_cast<int>(size), 0,
                                   reinterpret_cast<const sockaddr*>(&to), length);
        // A partial send counts as a failure, and an interrupted one is sent again.
        if (sent >= 0)
            return sent == size;
        if (!lastCallInterrupted())
            return false;
    }
}

qint64 UdpHandle::receiveFrom(char* data, qsizetype capacity, UdpPeer* from,
                              QAbstractSocket::SocketError* error)
{
    // Reported as NetworkError, which ReadsOnAfterFailedRead does not read past.
    if (!isOpen()) {
        *error = QAbstractSocket::NetworkError;
        return -1;
    }
    for (;;) {
        sockaddr_storage sender; // the system writes its family, whatever else it fills
        socklen_t length = sizeof sender;
        const auto size =
            ::recvfrom(static_cast<NativeSocket>(m_descriptor), data, static_cast<int>(capacity), 0,
                       reinterpret_cast<sockaddr*>(&sender), &length);
        // Zero is an empty datagram and is returned as such; *from is written only here, and
        // *error only on failure.
        if (size >= 0) {
            *from = fromSockaddr(sender);
            return size;
        }
        if (!lastCallInterrupted()) {
            *error = lastError();
            return -1;
        }
    }
}

} // namespace zorvek
