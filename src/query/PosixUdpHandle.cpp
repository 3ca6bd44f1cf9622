// The status sockets' UDP socket on Linux and other POSIX systems.
#include "query/UdpHandle.h"

#include <cerrno>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zorvek {

// Closes any held socket first, so a failed open leaves the handle closed with Family::None.
// Nonblocking makes a read with nothing waiting fail with EAGAIN, and close-on-exec keeps programs
// the process starts from inheriting it.
bool UdpHandle::open(UdpPeer::Family family)
{
    close();
    if (family == UdpPeer::Family::None)
        return false;
    const int descriptor = ::socket(family == UdpPeer::Family::IPv4 ? AF_INET : AF_INET6,
                                    SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    if (descriptor < 0)
        return false;
    m_descriptor = descriptor;
    m_family = family;
    return true;
}

void UdpHandle::close()
{
    if (isOpen())
        ::close(static_cast<int>(m_descriptor));
    // Reset even when nothing was open, so isOpen is false afterwards.
    m_descriptor = kNone;
    m_family = UdpPeer::Family::None;
}

QAbstractSocket::SocketError UdpHandle::lastError()
{
    switch (errno) {
    // EAGAIN and EWOULDBLOCK may be one value, and the check keeps out a duplicate case label.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return QAbstractSocket::TemporaryError;
    case ECONNREFUSED:
        return QAbstractSocket::ConnectionRefusedError;
    case EMSGSIZE:
        return QAbstractSocket::DatagramTooLargeError;
    default:
        return QAbstractSocket::NetworkError;
    }
}

bool UdpHandle::lastCallInterrupted()
{
    // sendTo and receiveFrom make the call again on this.
    return errno == EINTR;
}

} // namespace zorvek
