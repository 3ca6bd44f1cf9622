// The refresh cycle through the real sockets: queries, replies, rows, details, caption.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTabBar>
#include <QTcpServer>
#include <QTreeWidget>
#include <QUdpSocket>

#include "common/TextCodec.h"
#include "sample-host/ServerProfile.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"

namespace zorvek::test {
namespace {

// Profile of a game-2 server on mp_crash with room for 24 players. Player i gets a one-digit
// colour prefix and the two numbers i * 10 and 40 + i.
ServerProfile crashProfile(int players = 5)
{
    ServerProfile p;
    p.game = 2;
    p.gameType = "war";
    p.mapName = "mp_crash";
    p.maxClients = 24;
    p.friendlyFire = "2";
    p.killCam = "1";
    for (int i = 1; i <= players; ++i)
        p.players.append({"^" + QByteArray::number(i % 10) + "Hrac" + QByteArray::number(i), i * 10, 40 + i});
    return p;
}

class RefreshTest : public MainWindowFixture
{
protected:
    // Three CoD4 servers; the window starts on CoD4 with all three answered.
    void startOnCod4(std::vector<ServerProfile> profiles)
    {
        std::vector<EmulatedGameServer*> list;
        // Each profile gets its own emulated server, and their order is the slot order, starting
        // at slot 1.
        for (auto& p : profiles)
            list.push_back(addServer(p));
        serveGame(2, list);
        start();
        // Tab 1 shows the game-2 list.
        tabGames(*window)->setCurrentIndex(1);
        std::vector<int> indexes;
        // Slots are numbered from 1, and silent servers are not waited for: profiles {answering,
        // silent, answering} wait for {1, 3}.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!profiles[i].silent)
                indexes.push_back(static_cast<int>(i) + 1);
        ASSERT_TRUE(waitForReplies(indexes));
    }

    QStringList row(int r) const
    {
        QStringList cells;
        // The list has six columns. cell takes a 1-based row, as slot numbers are.
        for (int c = 0; c < 6; ++c)
            cells << cell(r, c);
        return cells;
    }

    // Clears what the servers received, presses the refresh button and waits until each
    // server has its one query.
    bool refreshAndWaitForOneQueryEach()
    {
        // The received datagrams are cleared first so that the count holds only this refresh's
        // queries.
        for (auto& s : servers)
            s->clearReceived();
        window->cmdResponse_Click();
        return waitFor([&] {
            return std::all_of(servers.begin(), servers.end(),
                               [](const auto& s) { return s->statusQueryCount() == 1; });
        });
    }
};

TEST_F(RefreshTest, ARefreshSendsOneQueryPerServerEachFromItsOwnSocket)
{
    startOnCod4({crashProfile(), crashProfile(), crashProfile()});
    ASSERT_TRUE(refreshAndWaitForOneQueryEach());
    for (auto& s : servers) {
        // Each server got exactly one datagram: the four 0xFF bytes and the nine letters, 13 bytes
        // in all.
        ASSERT_EQ(s->received().size(), 1);
        const ReceivedDatagram& d = s->received().first();
        EXPECT_EQ(d.data, QByteArray("\xFF\xFF\xFF\xFFgetstatus"));
        EXPECT_EQ(d.data.size(), 13);
    }
    // Each slot's query comes from its own socket.
    EXPECT_NE(servers[0]->received().first().senderPort, servers[1]->received().first().senderPort);
    EXPECT_NE(servers[1]->received().first().senderPort, servers[2]->received().first().senderPort);
    // Once the queries have gone out, the button shows its idle text and can be pressed again.
    EXPECT_EQ(cmdResponse(*window)->text(), QStringLiteral("Obnovit seznam"));
    EXPECT_TRUE(cmdResponse(*window)->isEnabled());
}

TEST_F(RefreshTest, ARefreshSendsTheQueriesInSlotOrder)
{
    // The order in which the queries reached the servers shows only in receive times that the
    // system takes (Linux): the time of reading would order nothing.
    if (!StampedUdpSocket::ReceiveTimesFromSystem())
        GTEST_SKIP() << "this system gives programs no receive times of datagrams";
    startOnCod4({crashProfile(), crashProfile(), crashProfile()});
    ASSERT_TRUE(refreshAndWaitForOneQueryEach());
    // Sequences rise with each datagram's receive time, so each server having a larger sequence
    // than the one before shows that the queries left in slot order. Because previous starts at 0,
    // the first sequence must be positive.
    quint64 previous = 0;
    for (auto& s : servers) {
        EXPECT_GT(s->received().first().sequence, previous);
        previous = s->received().first().sequence;
    }
}

TEST_F(RefreshTest, AReplyFillsItsRow)
{
    // Slots 1 to 3 carry 1, 5 and 0 players.
    startOnCod4({crashProfile(1), crashProfile(5), crashProfile(0)});
    // The first cell is the slot number in three digits followed by the server's name. Player
    // counts show in two digits over the maximum, so 5 of 24 shows as 05 / 24.
    EXPECT_EQ(row(2), (QStringList{"002 S2", "war", "mp_crash", "2", "1", "05 / 24"}));
    EXPECT_EQ(cell(1, 5), QStringLiteral("01 / 24"));
    EXPECT_EQ(cell(3, 5), QStringLiteral("00 / 24"));
    // serverTable is indexed by slot number, so [2] is the row checked above.
    EXPECT_EQ(window->serverTable()[2].NumPlayers, 5);
    EXPECT_EQ(window->serverTable()[2].MaxClients, 24);
}

TEST_F(RefreshTest, DatagramOfTenBytesIsIgnoredAndElevenIsParsed)
{
    ServerProfile silent = crashProfile();
    silent.silent = true;
    // Slot 2 stays silent through the start, so its row has shown no reply before the raw
    // datagrams below.
    startOnCod4({crashProfile(), silent, crashProfile()});
    EmulatedGameServer& second = *servers[1];
    second.setSilent(false);
    // The ten bytes are the four 0xFF bytes, five letters and the literal's terminating zero byte.
    second.setRawReply(QByteArray("\xFF\xFF\xFF\xFFstatu", 10));
    window->SendQueryOne(2);
    ASSERT_TRUE(waitFor([&] { return second.statusQueryCount() >= 1; }));
    // Let the ten bytes arrive: a third server's reply comes after them on the loop.
    servers[2]->clearReceived();
    window->SendQueryOne(3);
    ASSERT_TRUE(waitForReplies({3}));
    // A datagram too short to parse leaves the slot unanswered and its row in the -- form.
    EXPECT_FALSE(window->serverTable()[2].Replied);
    EXPECT_EQ(cell(2, 5), QStringLiteral("--"));

    // Eleven bytes, taken exactly as written, with no settings and no players: the row shows 00 /
    // 00.
    second.setRawReply(QByteArray("\xFF\xFF\xFF\xFFstatusR", 11));
    window->SendQueryOne(2);
    ASSERT_TRUE(waitForReplies({2}));
    // The table keeps the reply's text whole, all 11 bytes of it.
    EXPECT_EQ(window->serverTable()[2].ReplyText.size(), 11u);
    EXPECT_EQ(cell(2, 5), QStringLiteral("00 / 00"));
}

TEST_F(RefreshTest, ARefreshWithoutReplyResetsARowOnceAndNotAgain)
{
    startOnCod4({crashProfile(), crashProfile(), crashProfile()});
    servers[1]->setSilent(true);
    window->cmdResponse_Click();
    // The reset form appears as soon as the refresh is pressed, before any reply is handled.
    EXPECT_EQ(row(2), (QStringList{"002 S2", "---", "---", "-", "-", "--"}));
    ASSERT_TRUE(waitForReplies({1, 3}));
    // A row already in reset form is not written again by the next refresh.
    listServers(*window)->topLevelItem(1)->setText(1, QStringLiteral("marker"));
    window->cmdResponse_Click();
    EXPECT_EQ(cell(2, 1), QStringLiteral("marker"));
    // Rows that had shown a reply are reset again.
    EXPECT_EQ(cell(1, 1), QStringLiteral("---"));
}

TEST_F(RefreshTest, SendQueryOneResetsTheValuesButLeavesTheRow)
{
    startOnCod4({crashProfile(), crashProfile(), crashProfile()});
    // Slot 1 gets no answer, so what follows shows only what SendQueryOne itself does.
    servers[0]->setSilent(true);
    window->SendQueryOne(1);
    EXPECT_FALSE(window->serverTable()[1].Replied);
    EXPECT_EQ(window->serverTable()[1].GameType, "---");
    EXPECT_EQ(window->serverTable()[1].NumPlayers, 0);
    // The row keeps the previous reply's texts, while the table values are back in their reset
    // form.
    EXPECT_EQ(row(1), (QStringList{"001 S1", "war", "mp_crash", "2", "1", "05 / 24"}));
}

TEST_F(RefreshTest, TabCaptionSumsThePlayers)
{
    startOnCod4({crashProfile(20), crashProfile(30), crashProfile(7)});
    // 20 + 30 + 7 = 57. The total is kept at once, while the caption waits for the event loop.
    EXPECT_EQ(window->totalPlayers(), 57);
    // The caption is written when the event loop next runs after the reply.
    EXPECT_TRUE(waitFor([&] { return tabGames(*window)->tabText(1) == QStringLiteral("CoD4:MW (57)"); }))
        << tabGames(*window)->tabText(1).toStdString();
}

TEST_F(RefreshTest, TabCaptionOfABurstOfRepliesShowsTheLatestTotal)
{
    startOnCod4({crashProfile(20), crashProfile(30), crashProfile(7)});
    ASSERT_TRUE(waitFor([&] { return tabGames(*window)->tabText(1) == QStringLiteral("CoD4:MW (57)"); }));
    // Replies handled one after another without the event loop running in between:
    // each total is kept at once, the caption takes the last one.
    window->sockCOD_DataArrival(1, BuildStatusResponse(crashProfile(1)));
    EXPECT_EQ(window->totalPlayers(), 38);
    window->sockCOD_DataArrival(2, BuildStatusResponse(crashProfile(2)));
    window->sockCOD_DataArrival(3, BuildStatusResponse(crashProfile(3)));
    // 1 + 2 + 3 = 6, yet the caption still shows 57 until events are processed.
    EXPECT_EQ(window->totalPlayers(), 6);
    EXPECT_EQ(tabGames(*window)->tabText(1), QStringLiteral("CoD4:MW (57)"));
    // One pass of the event loop writes the caption once, with the latest total.
    QCoreApplication::processEvents();
    EXPECT_EQ(tabGames(*window)->tabText(1), QStringLiteral("CoD4:MW (6)"));
    // The other tab's caption gets no count.
    EXPECT_EQ(tabGames(*window)->tabText(0), QStringLiteral("CoD:WaW"));
}

TEST_F(RefreshTest, RepliesHandledInOnePassReachTheListAsOneChange)
{
    startOnCod4({crashProfile(20), crashProfile(30), crashProfile(7), crashProfile(4)});
    // 20 + 30 + 7 + 4 = 61: all four replies from the start are in before the watching begins.
    ASSERT_TRUE(waitFor([&] { return tabGames(*window)->tabText(1) == QStringLiteral("CoD4:MW (61)"); }));
    std::vector<std::pair<int, int>> notices; // first and last row of each change the list hears of
    QAbstractItemModel* model = listServers(*window)->model();
    // The connection is made after the start's replies, so only the changes below are heard.
    QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                     [&](const QModelIndex& first, const QModelIndex& last) {
                         notices.emplace_back(first.row(), last.row());
                     });
    // Three replies one after another, as one pass of the event loop handles a burst: the rows
    // hold their texts at once, and the list hears of them once, before it paints.
    for (int slot = 1; slot <= 3; ++slot)
        window->sockCOD_DataArrival(slot, BuildStatusResponse(crashProfile(slot)));
    EXPECT_EQ(cell(1, 5), QStringLiteral("01 / 24"));
    EXPECT_EQ(cell(3, 5), QStringLiteral("03 / 24"));
    // The items already hold the new texts, but the list has heard of no change yet.
    EXPECT_TRUE(notices.empty());
    ASSERT_TRUE(waitFor([&] { return !notices.empty(); }));
    // 1 + 2 + 3 + 4 = 10 once the three new replies are counted.
    ASSERT_TRUE(waitFor([&] { return tabGames(*window)->tabText(1) == QStringLiteral("CoD4:MW (10)"); }));
    ASSERT_EQ(notices.size(), 1u);
    // One change covers model rows 0 to 2 (slots 1 to 3). Slot 4 was not queried and keeps its
    // text from the start.
    EXPECT_EQ(notices[0], std::make_pair(0, 2));
    EXPECT_EQ(cell(4, 5), QStringLiteral("04 / 24"));
}

// Counts the paint events of the server list's rows, and notes the game tab's caption at the
// first of them.
class RowPaints : public QObject
{
public:
    // Filters the list's viewport, where the rows are painted.
    explicit RowPaints(frmMain& window) : m_window(window)
    {
        listServers(window)->viewport()->installEventFilter(this);
    }
    int count = 0;
    QString captionAtFirst;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // count++ == 0 holds only at the first paint, so the caption is noted once.
        if (event->type() == QEvent::Paint && count++ == 0)
            captionAtFirst = tabGames(m_window)->tabText(1);
        return QObject::eventFilter(watched, event);
    }

private:
    frmMain& m_window;
};

TEST_F(RefreshTest, TheListPaintsARefreshOnceItsRepliesAreIn)
{
    startOnCod4({crashProfile(1), crashProfile(2), crashProfile(3)});
    ASSERT_TRUE(waitFor([&] { return tabGames(*window)->tabText(1) == QStringLiteral("CoD4:MW (6)"); }));
    // The servers now answer with 10, 11 and 12 players, 33 in all.
    for (int i = 0; i < 3; ++i)
        servers[static_cast<std::size_t>(i)]->setProfile(crashProfile(10 + i));
    // Two passes let any paints already pending finish, so the counting starts on a quiet list.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    RowPaints paints(*window);
    std::vector<int> paintsAtReply; // rows painted when each reply had been handled
    // Records how many paints had happened each time a reply was handled.
    QObject::connect(sockCOD(*window), &StatusSockets::dataArrival, window.get(),
                     [&] { paintsAtReply.push_back(paints.count); });

    // The reset rows and the replies that follow them are painted together, after the last.
    window->cmdResponse_Click();
    ASSERT_TRUE(waitFor([&] { return paints.count > 0; }));
    // All three replies were handled before any paint, so the list painted nothing until the last
    // one was in.
    EXPECT_EQ(paintsAtReply, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(row(3), (QStringList{"003 S3", "war", "mp_crash", "2", "1", "12 / 24"}));
    // 33 = 10 + 11 + 12: the caption was already up to date at the first paint.
    EXPECT_EQ(paints.captionAtFirst, QStringLiteral("CoD4:MW (33)"));
}

TEST_F(RefreshTest, AServerThatNeverAnswersDoesNotKeepTheListFromPainting)
{
    startOnCod4({crashProfile(1), crashProfile(2), crashProfile(3)});
    // Slot 3 never answers.
    servers[2]->setSilent(true);
    QCoreApplication::processEvents();
    RowPaints paints(*window);
    window->cmdResponse_Click();
    ASSERT_TRUE(waitFor([&] { return paints.count > 0; }));
    // The list has painted even though slot 3 is still unanswered, with its row in reset form.
    EXPECT_FALSE(window->serverTable()[3].Replied);
    EXPECT_EQ(cell(3, 5), QStringLiteral("--"));
    ASSERT_TRUE(waitForReplies({1, 2}));
    // 1 + 2 = 3: the silent slot adds nothing.
    ASSERT_TRUE(waitFor([&] { return tabGames(*window)->tabText(1) == QStringLiteral("CoD4:MW (3)"); }));
}

TEST_F(RefreshTest, QueriesGoStraightToTheServersWhateverTheApplicationProxy)
{
    startOnCod4({crashProfile(1), crashProfile(2), crashProfile(3)});
    // A SOCKS proxy that accepts connections and never answers: a socket that used it
    // would never get its datagram out.
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost));
    // Setting an application proxy also stops the use of system proxies in Qt, so both settings
    // are saved and restored.
    const bool systemProxies = QNetworkProxyFactory::usesSystemConfiguration();
    const QNetworkProxy previous = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::Socks5Proxy, "127.0.0.1", proxy.serverPort()));
    for (auto& s : servers)
        s->clearReceived();
    window->cmdResponse_Click();
    const bool replied = waitForReplies({1, 2, 3});
    // Both settings are restored before the ASSERT, so a failure does not leave the proxy in place
    // for later tests.
    QNetworkProxy::setApplicationProxy(previous);
    QNetworkProxyFactory::setUseSystemConfiguration(systemProxies);
    ASSERT_TRUE(replied);
    // Each server got exactly one query, and every one was answered without going through the
    // proxy.
    for (auto& s : servers)
        EXPECT_EQ(s->statusQueryCount(), 1);
}

TEST_F(RefreshTest, ReplyForTheSelectedRowShowsLevelshotAndPlayers)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("levelshots/cod4")));
    // A red 64 × 32 picture is saved as the map's JPEG in the levelshot folder that the window
    // reads for this game.
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("levelshots/cod4/mp_crash.jpg")), "JPG"));

    // Slot 1 plays another map, so only the selected slot's map has a picture.
    ServerProfile other = crashProfile(2);
    other.mapName = "mp_backlot";
    ServerProfile selected = crashProfile(0);
    // The names include colour codes, raw non-UTF-8 bytes and a doubled caret. The second and
    // third values differ in sign and size so the checks can tell which column shows which.
    selected.players = {{"^1Pe^2pa", -3, 999},
                        {QByteArray("\xd8"
                                    "eho\xf8",
                                    5),
                         7, 48},
                        {"^^1x", 0, 0}};
    startOnCod4({other, selected, crashProfile(1)});

    listServers(*window)->setCurrentItem(listServers(*window)->topLevelItem(1));
    window->SendQueryOne(2);
    ASSERT_TRUE(waitForReplies({2}));
    ASSERT_EQ(listPlayers(*window)->topLevelItemCount(), 3);
    // Each caret is dropped together with the character after it (^^1x keeps 1x), and the raw
    // bytes come out as the expected non-ASCII name.
    const QStringList names{"Pepa", QString::fromUtf8("Řehoř"), "1x"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(listPlayers(*window)->topLevelItem(i)->text(0), names[i]);
    // The list's second column shows the third value, and its third column shows the second.
    EXPECT_EQ(listPlayers(*window)->topLevelItem(0)->text(1), QStringLiteral("999"));
    EXPECT_EQ(listPlayers(*window)->topLevelItem(0)->text(2), QStringLiteral("-3"));
    EXPECT_TRUE(window->levelshotPath().endsWith(QStringLiteral("/levelshots/cod4/mp_crash.jpg")));
    EXPECT_EQ(imgLevelshot(*window)->pixmap().size(), QSize(64, 32));

    // A reply for another row touches neither the picture nor the players.
    window->SendQueryOne(1);
    ASSERT_TRUE(waitForReplies({1}));
    EXPECT_EQ(listPlayers(*window)->topLevelItemCount(), 3);
    EXPECT_EQ(imgLevelshot(*window)->pixmap().size(), QSize(64, 32));
}

TEST_F(RefreshTest, SelectedServerOnAMapWithoutPictureShowsTheDefault)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("levelshots/cod4")));
    ServerProfile p = crashProfile(1);
    // No picture exists for this map, although the folder does.
    p.mapName = "mp_unknown";
    startOnCod4({p});
    listServers(*window)->setCurrentItem(listServers(*window)->topLevelItem(0));
    window->SendQueryOne(1);
    ASSERT_TRUE(waitForReplies({1}));
    // 150 × 80 is the size of the default levelshot among the resources.
    EXPECT_EQ(imgLevelshot(*window)->pixmap().size(), QSize(150, 80));
    // The one player of crashProfile(1) still fills the players list.
    EXPECT_EQ(listPlayers(*window)->topLevelItemCount(), 1);
}

// A server whose answers to its n-th query (1, 2, ...) the test scripts; it remembers
// who asked last, so the test can also answer by hand.
class ScriptedServer : public QObject
{
public:
    explicit ScriptedServer(std::function<QList<QByteArray>(int query)> answers)
        : m_answers(std::move(answers))
    {
        // Port 0 lets the system choose a port; the test reads the chosen one from
        // socket.localPort().
        socket.bind(QHostAddress::LocalHost, 0);
        connect(&socket, &QUdpSocket::readyRead, this, [this] {
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram query = socket.receiveDatagram();
                // Only the latest asker is kept, so send answers whoever asked last.
                asker = query.senderAddress();
                askerPort = query.senderPort();
                askerPorts.push_back(askerPort);
                // queries is raised before the call, so the first query is 1. Each returned
                // datagram is sent in order, and an empty list sends nothing.
                for (const QByteArray& answer : m_answers(++queries))
                    send(answer);
            }
        });
    }
    void send(const QByteArray& datagram) { socket.writeDatagram(datagram, asker, askerPort); }

    QUdpSocket socket;
    QHostAddress asker;
    quint16 askerPort = 0;
    std::vector<quint16> askerPorts; // of each query
    int queries = 0;

private:
    std::function<QList<QByteArray>(int)> m_answers;
};

ServerProfile crashProfileOnMap(int players, const QByteArray& map)
{
    ServerProfile p = crashProfile(players);
    p.mapName = map;
    return p;
}

TEST_F(RefreshTest, OnlyTheFirstDatagramOfAQueryCounts)
{
    // Every query is answered twice: first a one-player reply on mp_crash, then a nine-player
    // reply on another map.
    ScriptedServer server([](int) {
        return QList<QByteArray>{BuildStatusResponse(crashProfile(1)),
                                 BuildStatusResponse(crashProfileOnMap(9, "mp_second"))};
    });
    // Slot 1 is the scripted server, and slot 2 is an emulated server with two players.
    host.setListText(
        2, record("Double", "127.0.0.1", QByteArray::number(server.socket.localPort())) +
               record("Other", "127.0.0.1", QByteArray::number(addServer(crashProfile(2))->port())));
    start();
    tabGames(*window)->setCurrentIndex(1);
    ASSERT_TRUE(waitForReplies({1, 2}));
    // The second datagram was sent before the other server's reply was handled.
    window->SendQueryOne(2);
    ASSERT_TRUE(waitForReplies({2}));
    // Slot 1 still shows the first datagram's map and its one player.
    EXPECT_EQ(window->serverTable()[1].MapName, "mp_crash");
    EXPECT_EQ(cell(1, 5), QStringLiteral("01 / 24"));
}

TEST_F(RefreshTest, ADatagramLeftOverFromOneQueryIsNotTakenForTheNext)
{
    // The first query is answered twice (the second datagram waits unread on the
    // window's socket), the next one only by hand.
    ScriptedServer server([](int query) {
        if (query > 1)
            return QList<QByteArray>{};
        return QList<QByteArray>{BuildStatusResponse(crashProfile(1)),
                                 BuildStatusResponse(crashProfileOnMap(7, "mp_stale"))};
    });
    host.setListText(2, record("Late", "127.0.0.1", QByteArray::number(server.socket.localPort())));
    start();
    tabGames(*window)->setCurrentIndex(1);
    ASSERT_TRUE(waitForReplies({1}));
    EXPECT_EQ(window->serverTable()[1].MapName, "mp_crash");

    window->SendQueryOne(1);
    // The second query reached the server and got no answer, so only the left-over datagram could
    // have arrived.
    ASSERT_TRUE(waitFor([&] { return server.queries == 2; }));
    EXPECT_FALSE(window->serverTable()[1].Replied) << "the left-over datagram was taken as the reply";
    // The hand-sent reply goes to the port the second query came from.
    server.send(BuildStatusResponse(crashProfileOnMap(2, "mp_fresh")));
    ASSERT_TRUE(waitForReplies({1}));
    EXPECT_EQ(window->serverTable()[1].MapName, "mp_fresh");
    // The row shows the hand-sent reply's two players.
    EXPECT_EQ(cell(1, 5), QStringLiteral("02 / 24"));
}

TEST_F(RefreshTest, StraysAfterAReplyAreDroppedAndAFloodIsLeftToTheSystem)
{
    struct Case
    {
        int strays;
        bool samePort; // the socket kept its port for the next query
    };
    // With 0 or 5 strays, the second query leaves from the same port. With 2000 strays, it comes
    // from another port.
    for (const Case c : {Case{0, true}, Case{5, true}, Case{2000, false}}) {
        SCOPED_TRACE(c.strays);
        ScriptedServer server([&c](int query) {
            // Query n is answered by a reply on mp_n with n players. Only the first query's reply
            // is followed by the strays.
            QList<QByteArray> answers{
                BuildStatusResponse(crashProfileOnMap(query, "mp_" + QByteArray::number(query)))};
            if (query == 1)
                for (int i = 0; i < c.strays; ++i)
                    answers.append(BuildStatusResponse(crashProfileOnMap(9, "mp_stray")));
            return answers;
        });
        host.setListText(2, record("Strays", "127.0.0.1", QByteArray::number(server.socket.localPort())));
        start();
        tabGames(*window)->setCurrentIndex(1);
        ASSERT_TRUE(waitForReplies({1}));
        window->SendQueryOne(1);
        ASSERT_TRUE(waitForReplies({1}));
        // The second query's reply, mp_2 with two players, is taken over any stray.
        EXPECT_EQ(window->serverTable()[1].MapName, "mp_2");
        EXPECT_EQ(cell(1, 5), QStringLiteral("02 / 24"));
        ASSERT_EQ(server.askerPorts.size(), 2u);
        EXPECT_EQ(server.askerPorts[0] == server.askerPorts[1], c.samePort);
        // The window is dropped so that the next case starts a fresh one against a new server.
        window.reset();
    }
}

TEST_F(RefreshTest, ADatagramFromAnotherPortOrAddressIsIgnored)
{
    startOnCod4({crashProfile(3), crashProfile(4)});
    EmulatedGameServer& first = *servers[0];
    // Slot 1's replies now come from a port other than the one that was queried.
    first.answerFromOtherPort();
    first.clearReceived();
    window->cmdResponse_Click();
    ASSERT_TRUE(waitFor([&] { return first.statusQueryCount() >= 1; }));
    // Two round trips of slot 2 give the datagram from the other port time to be read.
    for (int i = 0; i < 2; ++i) {
        window->SendQueryOne(2);
        ASSERT_TRUE(waitForReplies({2}));
    }
    // The stray datagram neither filled the row nor closed the socket.
    EXPECT_FALSE(window->serverTable()[1].Replied);
    first.answerFromOwnPort();
    window->SendQueryOne(1);
    ASSERT_TRUE(waitForReplies({1}));
    // With replies from its own port again, slot 1's three players are taken, so the socket still
    // works.
    EXPECT_EQ(window->serverTable()[1].NumPlayers, 3);

    // Another loopback address, same port: not the server that was asked.
    QUdpSocket impostor;
    ASSERT_TRUE(impostor.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    first.setSilent(true);
    first.clearReceived();
    window->SendQueryOne(1);
    ASSERT_TRUE(waitFor([&] { return first.received().size() == 1; }));
    // The port the window's query came from, which is where the impostor aims its reply.
    const quint16 windowPort = first.received().first().senderPort;
    impostor.writeDatagram(BuildStatusResponse(crashProfile(9)), QHostAddress::LocalHost, windowPort);
    // Two round trips of the other server: the impostor's datagram was waiting before them.
    for (int i = 0; i < 2; ++i) {
        window->SendQueryOne(2);
        ASSERT_TRUE(waitForReplies({2}));
    }
    EXPECT_FALSE(window->serverTable()[1].Replied);
}

TEST_F(RefreshTest, SwitchingToCoDUoShowsTwoDigitNumbers)
{
    // Game 3's list holds two records, both on port 9.
    host.setListText(3, record("A", "127.0.0.1", "9") + record("B", "127.0.0.1", "9"));
    startOnCod4({crashProfile(), crashProfile()});
    EXPECT_EQ(cell(1, 0), QStringLiteral("001 S1"));
    // Tab 2 holds the game-3 list.
    tabGames(*window)->setCurrentIndex(2);
    ASSERT_EQ(listServers(*window)->topLevelItemCount(), 2);
    // This game's slot numbers take two digits, not three.
    EXPECT_EQ(cell(1, 0), QStringLiteral("01 A"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("02 B"));
    // An unanswered row shows the reset form.
    EXPECT_EQ(row(2), (QStringList{"02 B", "---", "---", "-", "-", "--"}));
    EXPECT_EQ(window->gameCaption(), QStringLiteral("CoD:UO"));
}

TEST_F(RefreshTest, AGameWithAnEmptyListClearsBothListsAndSendsNothing)
{
    host.setContent(ListHost::ListPath(4), QByteArray()); // its download fails: no rows for CoD1
    startOnCod4({crashProfile(2)});
    listServers(*window)->setCurrentItem(listServers(*window)->topLevelItem(0));
    window->SendQueryOne(1);
    ASSERT_TRUE(waitForReplies({1}));
    // Slot 1's two players show before the switch.
    ASSERT_EQ(listPlayers(*window)->topLevelItemCount(), 2);
    servers[0]->clearReceived();
    // Tab 3 is the game whose list failed to download.
    tabGames(*window)->setCurrentIndex(3);
    EXPECT_EQ(listServers(*window)->topLevelItemCount(), 0);
    EXPECT_EQ(listPlayers(*window)->topLevelItemCount(), 0);
    // The default levelshot replaces the selected server's picture.
    EXPECT_EQ(imgLevelshot(*window)->pixmap().size(), QSize(150, 80));
    window->cmdResponse_Click();
    // Switching back sends again; nothing reached the server before that.
    EXPECT_EQ(servers[0]->statusQueryCount(), 0);
}

TEST_F(RefreshTest, ALateReplyAboveTheNewServerCountTouchesNoRow)
{
    ServerProfile slow = crashProfile(4);
    // Four one-player servers, then a slow fifth with four players that answers 150 ms late.
    std::vector<ServerProfile> profiles(4, crashProfile(1));
    profiles.push_back(slow);
    startOnCod4(profiles);
    servers[4]->setReplyDelay(150);
    host.setListText(3, record("A", "127.0.0.1", "9"));
    window->SendQueryOne(5);
    // The switch happens before the fifth reply arrives.
    tabGames(*window)->setCurrentIndex(2); // one row now
    // The late reply still marks slot 5 as answered in the table.
    ASSERT_TRUE(waitFor([&] { return window->serverTable()[5].Replied; }));
    EXPECT_EQ(listServers(*window)->topLevelItemCount(), 1);
    EXPECT_EQ(window->serverTable().ServerCount, 1);
    // Neither the late reply's four players nor the single unanswered row add anything to the
    // total.
    EXPECT_EQ(window->totalPlayers(), 0);
}

TEST_F(RefreshTest, ReplyWhileNoRowIsSelectedTouchesNoDetails)
{
    startOnCod4({crashProfile(2)});
    // With nothing selected, a reply does not fill the players list.
    listServers(*window)->clearSelection();
    window->SendQueryOne(1);
    ASSERT_TRUE(waitForReplies({1}));
    EXPECT_EQ(listPlayers(*window)->topLevelItemCount(), 0);
}

TEST_F(RefreshTest, UnusableHostOrPortSkipsTheSlotAndTheRefreshGoesOn)
{
    EmulatedGameServer* good = addServer(crashProfile(6));
    // Six unusable records come first: a port that is not a number, one above 65535, port 0, an
    // empty host, a host of unprintable bytes, and a name that does not resolve. The seventh
    // record is good.
    host.setListText(2, record("NoPort", "127.0.0.1", "abc") + record("Big", "127.0.0.1", "70000") +
                            record("Zero", "127.0.0.1", "0") + record("NoHost", "", "28960") +
                            record("Garbage", "\x01\xfe x", "28960") +
                            record("Spaces", "no such host", "28960") +
                            record("Good", "127.0.0.1", QByteArray::number(good->port())));
    start();
    tabGames(*window)->setCurrentIndex(1);
    // Slot 7's reply shows that the refresh went on past all six unusable slots.
    ASSERT_TRUE(waitForReplies({7}));
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(cell(r, 5), QStringLiteral("--")) << r;
    EXPECT_EQ(cell(7, 5), QStringLiteral("06 / 24"));
}

struct MaxClientsCase
{
    const char* name;
    QByteArray value; // empty name: the setting is left out
    bool present;
    const char* shown;
};

class MaxClientsTest : public MainWindowFixture, public ::testing::WithParamInterface<MaxClientsCase>
{
};

TEST_P(MaxClientsTest, OutOfRangeOrGarbageGivesZero)
{
    const MaxClientsCase& c = GetParam();
    ServerProfile p = crashProfile(3);
    // In the absent case, an unrelated key that shares the prefix is added, so the removal below
    // must match the whole key.
    if (c.present)
        p.extraSettings.append(qMakePair(QByteArray("sv_maxclients"), c.value));
    else
        p.extraSettings.append(qMakePair(QByteArray("sv_maxclients_unused"), QByteArray("1")));
    EmulatedGameServer* server = addServer(p);
    if (!c.present) {
        // A reply without sv_maxclients at all.
        QByteArray reply = BuildStatusResponse(p);
        // A backslash on each side matches only the exact key, not sv_maxclients_unused.
        const int at = reply.indexOf("\\sv_maxclients\\");
        ASSERT_GE(at, 0);
        // 15 is the length of \sv_maxclients\, so the search starts at the value. The value ends
        // at the next key's backslash or at the end of the line.
        int end = reply.indexOf('\\', at + 15);
        if (end < 0)
            end = reply.indexOf('\n', at + 15);
        // Removes both key and value: \sv_maxclients\N\next becomes \next.
        reply.remove(at, end - at);
        server->setRawReply(reply);
    }
    serveGame(2, {server});
    start();
    tabGames(*window)->setCurrentIndex(1);
    ASSERT_TRUE(waitForReplies({1}));
    EXPECT_EQ(cell(1, 5), QString::fromUtf8(c.shown));
}

// Only 0 to 255 is kept. Anything else, or no value at all, shows as 00, and 255 shows in full.
// Each case's name becomes the test's name suffix.
INSTANTIATE_TEST_SUITE_P(Values, MaxClientsTest,
                         ::testing::Values(MaxClientsCase{"Absent", "", false, "03 / 00"},
                                           MaxClientsCase{"Empty", "", true, "03 / 00"},
                                           MaxClientsCase{"NotANumber", "abc", true, "03 / 00"},
                                           MaxClientsCase{"Above255", "300", true, "03 / 00"},
                                           MaxClientsCase{"Negative", "-1", true, "03 / 00"},
                                           MaxClientsCase{"Largest", "255", true, "03 / 255"},
                                           MaxClientsCase{"Hundreds", "128", true, "03 / 128"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorvek::test
