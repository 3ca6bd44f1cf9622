// The watch that tells which status sockets have something to read, on real loopback sockets:
// reported while something waits, not while switched off, and never for a socket it let go.
#include "query/ArrivalWatch.h"

#include <array>
#include <vector>

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include "query/UdpHandle.h"

namespace zorvek {
namespace {

// A UDP socket of the system on the IPv4 loopback, and a peer that sends to it.
struct Receiver
{
    Receiver()
    {
        // The system binds the socket when it first sends: the peer learns its port from that.
        open = peer.bind(QHostAddress::LocalHost, 0) && handle.open(UdpPeer::Family::IPv4) &&
               handle.sendTo(UdpPeer::from(QHostAddress::LocalHost, peer.localPort()), "x", 1) &&
               peer.waitForReadyRead(5000);
        if (open)
            port = static_cast<quint16>(peer.receiveDatagram().senderPort());
    }
    // Sends a datagram to this socket from the peer.
    bool receive(const QByteArray& datagram)
    {
        return peer.writeDatagram(datagram, QHostAddress::LocalHost, port) == datagram.size();
    }
    // The next datagram waiting, or nothing.
    QByteArray readOne()
    {
        std::array<char, 64> buffer;
        UdpPeer from;
        QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
        const qint64 size = handle.receiveFrom(buffer.data(), buffer.size(), &from, &error);
        return size > 0 ? QByteArray(buffer.data(), size) : QByteArray();
    }
    void readAll()
    {
        while (!readOne().isEmpty()) {
        }
    }
    QUdpSocket peer;
    UdpHandle handle;
    quint16 port = 0;
    bool open = false;
};

// The keys reported over a few passes of the event loop.
std::vector<int> reportsOverPasses(ArrivalWatch& watch, int passes = 3)
{
    std::vector<int> keys;
    const auto connection =
        QObject::connect(&watch, &ArrivalWatch::readable, &watch, [&keys](int key) { keys.push_back(key); });
    for (int pass = 0; pass < passes; ++pass)
        QCoreApplication::processEvents();
    QObject::disconnect(connection);
    return keys;
}

TEST(ArrivalWatchTest, ReportsASocketUntilWhatWaitsOnItIsRead)
{
    // Two datagrams wait on one of two sockets; each report reads one of them, as the status
    // sockets read what they are told of. The socket is reported until both are read, then no
    // more, and the other socket never.
    Receiver one, two;
    ASSERT_TRUE(one.open && two.open);
    ArrivalWatch watch;
    ASSERT_TRUE(watch.add(1, one.handle.descriptor()));
    ASSERT_TRUE(watch.add(7, two.handle.descriptor()));
    ASSERT_TRUE(two.receive("first"));
    ASSERT_TRUE(two.receive("second"));

    std::vector<QByteArray> read;
    std::vector<int> reported;
    QObject::connect(&watch, &ArrivalWatch::readable, &watch, [&](int key) {
        reported.push_back(key);
        if (const QByteArray datagram = (key == 7 ? two : one).readOne(); !datagram.isEmpty())
            read.push_back(datagram);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.size() == 2; }, 5000));
    EXPECT_EQ(read, (std::vector<QByteArray>{"first", "second"}));
    EXPECT_EQ(reported, (std::vector<int>{7, 7}));
    reported.clear();
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    EXPECT_TRUE(reported.empty());
}

TEST(ArrivalWatchTest, ASocketSwitchedOffIsNotReportedUntilSwitchedOnAgain)
{
    Receiver one;
    ASSERT_TRUE(one.open);
    ArrivalWatch watch;
    ASSERT_TRUE(watch.add(3, one.handle.descriptor()));
    watch.setEnabled(3, false);
    watch.setEnabled(3, false); // twice is once
    ASSERT_TRUE(one.receive("stray"));
    ASSERT_TRUE(one.handle.isOpen());
    EXPECT_TRUE(reportsOverPasses(watch, 5).empty());

    std::vector<int> reported;
    QObject::connect(&watch, &ArrivalWatch::readable, &watch, [&](int key) {
        reported.push_back(key);
        one.readAll();
    });
    watch.setEnabled(3, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.empty(); }, 5000));
    EXPECT_EQ(reported, std::vector<int>{3});
}

TEST(ArrivalWatchTest, ASocketLetGoWithinAPassIsNotReportedAfterwards)
{
    // Both sockets have something waiting; whichever is reported first lets go of the other
    // and watches a fresh socket under the other's key. Nothing is reported for the old
    // socket: only the fresh one's arrival comes under that key.
    Receiver first, second, fresh;
    ASSERT_TRUE(first.open && second.open && fresh.open);
    ArrivalWatch watch;
    ASSERT_TRUE(watch.add(1, first.handle.descriptor()));
    ASSERT_TRUE(watch.add(2, second.handle.descriptor()));
    ASSERT_TRUE(first.receive("a"));
    ASSERT_TRUE(second.receive("b"));

    std::array<Receiver*, 3> byKey{nullptr, &first, &second};
    std::vector<int> reported;
    QObject::connect(&watch, &ArrivalWatch::readable, &watch, [&](int key) {
        reported.push_back(key);
        byKey[static_cast<std::size_t>(key)]->readAll();
        if (reported.size() == 1) {
            const int other = 3 - key;
            watch.remove(other);
            ASSERT_TRUE(watch.add(other, fresh.handle.descriptor()));
            byKey[static_cast<std::size_t>(other)] = &fresh;
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.empty(); }, 5000));
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    ASSERT_EQ(reported.size(), 1u) << "the socket let go was reported";

    ASSERT_TRUE(fresh.receive("c"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.size() == 2; }, 5000));
    EXPECT_EQ(reported[1], 3 - reported[0]);
}

} // namespace
} // namespace zorvek
