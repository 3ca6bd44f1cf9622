// The status sockets on real loopback sockets: a slot follows its server from one IP version
// to the other, and a server's address reaches the system as the address it is.
#include "query/StatusSockets.h"

#include <QAbstractEventDispatcher>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include "query/UdpHandle.h"

namespace zorvek {
namespace {

struct PeerCase
{
    const char* label;
    const char* address;
    UdpPeer::Family family;
    std::array<unsigned char, 16> bytes;
    quint32 scope;
};

class UdpPeerTest : public testing::TestWithParam<PeerCase>
{
};

TEST_P(UdpPeerTest, TakesTheAddressAsTheSystemNeedsIt)
{
    const PeerCase& c = GetParam();
    const UdpPeer peer = UdpPeer::from(QHostAddress(QString::fromLatin1(c.address)), 28960);
    EXPECT_EQ(peer.family, c.family);
    if (c.family == UdpPeer::Family::None)
        return;
    EXPECT_EQ(peer.address, c.bytes);
    EXPECT_EQ(peer.port, 28960);
    EXPECT_EQ(peer.scope, c.scope);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, UdpPeerTest,
    testing::Values(PeerCase{"IPv4", "192.168.1.20", UdpPeer::Family::IPv4, {192, 168, 1, 20}, 0},
                    PeerCase{"IPv4MappedIsIPv4", "::ffff:10.1.2.3", UdpPeer::Family::IPv4, {10, 1, 2, 3}, 0},
                    PeerCase{"IPv6",
                             "2001:db8::5c",
                             UdpPeer::Family::IPv6,
                             {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x5c},
                             0},
                    PeerCase{"LinkLocalWithItsInterface",
                             "fe80::1%7",
                             UdpPeer::Family::IPv6,
                             {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                             7},
                    PeerCase{"NoAddress", "", UdpPeer::Family::None, {}, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(UdpPeerTest, AReplyFromTheSameServerMatchesWhateverItsScope)
{
    UdpPeer asked = UdpPeer::from(QHostAddress(QStringLiteral("fe80::1%7")), 28960);
    UdpPeer reply = asked;
    reply.scope = 2;
    EXPECT_TRUE(asked.sameServer(reply));
    reply.port = 28961;
    EXPECT_FALSE(asked.sameServer(reply));
    EXPECT_FALSE(asked.sameServer(UdpPeer::from(QHostAddress(QStringLiteral("fe80::2%7")), 28960)));
}

// A server on loopback that answers each query with the given text.
class Responder
{
public:
    explicit Responder(const QHostAddress& address) { bound = socket.bind(address, 0); }

    // Waits for one query and answers it; returns the port it came from (0: none came).
    quint16 answer(const QByteArray& reply)
    {
        if (!socket.hasPendingDatagrams() && !QSignalSpy(&socket, &QUdpSocket::readyRead).wait(5000))
            return 0;
        const QNetworkDatagram query = socket.receiveDatagram();
        socket.writeDatagram(reply, query.senderAddress(), static_cast<quint16>(query.senderPort()));
        return static_cast<quint16>(query.senderPort());
    }

    QUdpSocket socket;
    bool bound = false;
};

// A server on each IP version's loopback address; skipped on a machine without IPv6 loopback.
class StatusSocketsOnBothVersions : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(four.bound);
        if (!six.bound)
            GTEST_SKIP() << "this machine has no IPv6 loopback address";
    }

    Responder four{QHostAddress::LocalHost};
    Responder six{QHostAddress::LocalHostIPv6};
};

TEST_F(StatusSocketsOnBothVersions, ASlotFollowsItsServerFromIPv4ToIPv6AndBack)
{
    StatusSockets sockets;
    QSignalSpy arrivals(&sockets, &StatusSockets::dataArrival);
    const auto exchange = [&](Responder& server, const QHostAddress& address, const QByteArray& reply) {
        EXPECT_TRUE(sockets.send(1, address, server.socket.localPort(), "query"));
        const quint16 asker = server.answer(reply);
        EXPECT_NE(asker, 0);
        EXPECT_TRUE(arrivals.wait(5000));
        sockets.close(1);
        return asker;
    };

    const quint16 firstAsker = exchange(four, QHostAddress::LocalHost, "four");
    exchange(six, QHostAddress::LocalHostIPv6, "six");
    // The IPv4 server's late datagram to the slot's old socket is not the IPv6 server's reply.
    four.socket.writeDatagram("late", QHostAddress::LocalHost, firstAsker);
    exchange(four, QHostAddress(QStringLiteral("::ffff:127.0.0.1")), "mapped");

    ASSERT_EQ(arrivals.size(), 3);
    EXPECT_EQ(arrivals[0][1].toByteArray(), "four");
    EXPECT_EQ(arrivals[1][1].toByteArray(), "six");
    EXPECT_EQ(arrivals[2][1].toByteArray(), "mapped");
    for (const QList<QVariant>& arrival : arrivals)
        EXPECT_EQ(arrival[0].toInt(), 1);
}

TEST_F(StatusSocketsOnBothVersions, ASlotSentAgainFromItsOwnReplyHandlerTakesItsNextServer)
{
    // As the probe does: the reply's handler closes the slot and at once sends its next
    // query from it, here to a server of the other IP version, whose socket replaces the one
    // whose arrival is being handled.
    StatusSockets sockets;
    QList<QByteArray> replies;
    QObject::connect(&sockets, &StatusSockets::dataArrival, &sockets, [&](int slot, const QByteArray& reply) {
        replies << reply;
        sockets.close(slot);
        if (replies.size() == 1) {
            EXPECT_TRUE(sockets.send(slot, QHostAddress::LocalHostIPv6, six.socket.localPort(), "query"));
        }
    });
    QSignalSpy arrivals(&sockets, &StatusSockets::dataArrival);
    ASSERT_TRUE(sockets.send(1, QHostAddress::LocalHost, four.socket.localPort(), "query"));
    ASSERT_NE(four.answer("four"), 0);
    ASSERT_TRUE(arrivals.wait(5000));
    ASSERT_NE(six.answer("six"), 0);
    ASSERT_TRUE(arrivals.wait(5000));
    EXPECT_EQ(replies, (QList<QByteArray>{"four", "six"}));
}

TEST_F(StatusSocketsOnBothVersions, AReplyHandlerMayReplaceTheSocketOfAnotherSlotWithAReplyWaiting)
{
    // Two slots' replies wait to be read in the same pass of the event loop. The first one's
    // handler sends the other slot's next query to a server of the other IP version, so that
    // slot's socket, reply and all, is replaced before its turn in the pass comes: the old
    // server's reply is gone with the old socket, and only the new server's reply reaches it.
    Responder& one = four;
    Responder two(QHostAddress::LocalHost);
    ASSERT_TRUE(two.bound);
    StatusSockets sockets;
    sockets.createSockets();
    QList<std::pair<int, QByteArray>> replies;
    QObject::connect(&sockets, &StatusSockets::dataArrival, &sockets, [&](int slot, const QByteArray& reply) {
        replies.push_back({slot, reply});
        sockets.close(slot);
        if (replies.size() == 1) {
            EXPECT_TRUE(sockets.send(3 - slot, QHostAddress::LocalHostIPv6, six.socket.localPort(), "query"));
        }
    });
    QSignalSpy arrivals(&sockets, &StatusSockets::dataArrival);
    ASSERT_TRUE(sockets.send(1, QHostAddress::LocalHost, one.socket.localPort(), "query"));
    ASSERT_TRUE(sockets.send(2, QHostAddress::LocalHost, two.socket.localPort(), "query"));
    ASSERT_NE(one.answer("one"), 0);
    ASSERT_NE(two.answer("two"), 0);
    ASSERT_TRUE(arrivals.wait(5000));
    ASSERT_EQ(replies.size(), 1);
    const int first = replies[0].first;
    EXPECT_EQ(replies[0].second, first == 1 ? "one" : "two");
    ASSERT_NE(six.answer("six"), 0);
    ASSERT_TRUE(arrivals.wait(5000));
    EXPECT_EQ(replies,
              (QList<std::pair<int, QByteArray>>{{first, first == 1 ? "one" : "two"}, {3 - first, "six"}}));
}

TEST(StatusSocketsTest, AFloodOnAnOpenSlotIsReadOverSeveralPassesOfTheEventLoop)
{
    // A slot waits for its server's reply; another sender floods its port first. The slot
    // reads the flood a bounded number of datagrams at a time, so the event loop comes round
    // (and sees to everything else) between those reads instead of once for the whole flood.
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Qt's Windows event dispatcher handles every queued message in one pass: its "
                    "passes do not show how a flood is read";
#endif
    Responder server(QHostAddress::LocalHost);
    QUdpSocket flooder;
    ASSERT_TRUE(server.bound);
    ASSERT_TRUE(flooder.bind(QHostAddress::LocalHost, 0));
    StatusSockets sockets;
    ASSERT_TRUE(sockets.send(1, QHostAddress::LocalHost, server.socket.localPort(), "query"));
    ASSERT_TRUE(server.socket.waitForReadyRead(5000));
    const QNetworkDatagram query = server.socket.receiveDatagram();
    const auto asker = static_cast<quint16>(query.senderPort());
    const int passes = 3;
    for (int i = 0; i < passes * StatusSockets::kReadsPerEvent; ++i)
        ASSERT_EQ(flooder.writeDatagram("flood", query.senderAddress(), asker), 5);
    server.socket.writeDatagram("reply", query.senderAddress(), asker);

    int wakes = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &sockets,
                     [&wakes] { ++wakes; });
    QSignalSpy arrivals(&sockets, &StatusSockets::dataArrival);
    ASSERT_TRUE(arrivals.wait(5000));
    ASSERT_EQ(arrivals.size(), 1);
    EXPECT_EQ(arrivals[0][1].toByteArray(), "reply");
    EXPECT_GE(wakes, passes) << "the flood was read in one go, ahead of everything else";
}

TEST(StatusSocketsTest, ASlotWithoutAServerAddressSendsNothing)
{
    StatusSockets sockets;
    sockets.createSockets();
    EXPECT_FALSE(sockets.send(2, QHostAddress(), 28960, "query"));
    EXPECT_FALSE(sockets.send(0, QHostAddress::LocalHost, 28960, "query"));
    EXPECT_FALSE(sockets.send(StatusSockets::kSlots + 1, QHostAddress::LocalHost, 28960, "query"));
}

} // namespace
} // namespace zorvek
