// The status sockets' UDP socket on Windows.
#include "query/UdpHandle.h"

#include <mswsock.h>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace zorvek {

namespace {

// Winsock is started once for the process; Qt starts it only for its own sockets.
bool startWinsock()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

} // namespace

bool UdpHandle::open(UdpPeer::Family family)
{
    close();
    if (family == UdpPeer::Family::None || !startWinsock())
        return false;
    const int af = family == UdpPeer::Family::IPv4 ? AF_INET : AF_INET6;
    // Not inherited by the game client the join starts; systems older than Windows 7 SP1
    // know no such flag.
    SOCKET socket = ::WSASocketW(af, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0,
                                 WSA_FLAG_NO_HANDLE_INHERIT | WSA_FLAG_OVERLAPPED);
    if (socket == INVALID_SOCKET && ::WSAGetLastError() == WSAEINVAL)
        socket = ::WSASocketW(af, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    if (socket == INVALID_SOCKET)
        return false;
    m_descriptor = static_cast<qintptr>(socket);
    m_family = family;
    u_long nonblocking = 1;
    if (::ioctlsocket(socket, FIONBIO, &nonblocking) != 0) {
        close();
        return false;
    }
    // An ICMP "port unreachable" for an earlier query would fail the next read; the reply
    // behind it would still come. Where the system ignores this, receiveFrom reports
    // ConnectionRefusedError and the status sockets read past it.
    BOOL reportResets = FALSE;
    DWORD returned = 0;
    ::WSAIoctl(socket, SIO_UDP_CONNRESET, &reportResets, sizeof reportResets, nullptr, 0, &returned, nullptr,
               nullptr);
    return true;
}

void UdpHandle::close()
{
    if (isOpen())
        ::closesocket(static_cast<SOCKET>(m_descriptor));
    m_descriptor = kNone;
    m_family = UdpPeer::Family::None;
}

QAbstractSocket::SocketError UdpHandle::lastError()
{
    switch (::WSAGetLastError()) {
    case WSAEWOULDBLOCK:
        return QAbstractSocket::TemporaryError;
    case WSAECONNRESET:
        return QAbstractSocket::ConnectionRefusedError;
    case WSAEMSGSIZE:
        return QAbstractSocket::DatagramTooLargeError;
    default:
        return QAbstractSocket::NetworkError;
    }
}

bool UdpHandle::lastCallInterrupted()
{
    return ::WSAGetLastError() == WSAEINTR;
}

} // namespace zorvek
