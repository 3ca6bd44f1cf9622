// zorvek-lists as a user runs it: the real program in a child process, against list files of
// the test's own, the sample list host over HTTP, and emulated masters and game servers on
// loopback UDP.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "common/GameTable.h"
#include "common/TextCodec.h"
#include "query/StatusReply.h"
#include "sample-host/EmulatedGameServer.h"
#include "sample-host/EmulatedMaster.h"
#include "sample-host/ListHost.h"
#include "sample-host/SampleNetwork.h"
#include "support/LoopbackPorts.h"

namespace zorvek {
namespace {

// `exitCode` stays -1 when the program did not start, did not finish within the limit, or crashed.
// `out` and `err` are its standard output and standard error.
struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program to its end while this process's event loop serves the emulated hosts.
// Text output has its line ends as LF (a Windows console program writes CR LF); `raw` keeps
// the bytes as they came.
ProgramRun RunLists(const QStringList& args, bool raw = false)
{
    // The program is found two directories above the test binary; `ZORVEK_LISTS_PROGRAM` must be a
    // string literal so it joins the path at compile time.
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../../" ZORVEK_LISTS_PROGRAM),
                  args);
    ProgramRun run;
    // If the program fails to start within 10 s, Qt's error text goes into `err` and the exit code
    // stays -1.
    if (!process.waitForStarted(10000)) {
        run.err = "not started: " + process.errorString().toUtf8();
        return run;
    }
    // Closing the child's stdin means any read from it sees end of input instead of waiting for
    // this test.
    process.closeWriteChannel();
    // `qWaitFor` keeps spinning this process's event loop; `waitForFinished` would block it and
    // the emulated hosts could not reply. After 90 s the child is killed and the run comes back
    // with empty output and -1.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 90000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    // Output is read only after exit; QProcess buffers it while the event loop runs.
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    if (!raw) {
        run.out.replace("\r\n", "\n");
        run.err.replace("\r\n", "\n");
    }
    // A crash counts as -1 even though `exitCode()` still returns some number, and the error text
    // is appended for the failure message.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (run.exitCode == -1)
        run.err += "\nended abnormally: " + process.errorString().toUtf8();
    return run;
}

// An empty QString comes back when the file cannot be opened or is not written in full.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The lines of an output, without the last empty one.
QList<QByteArray> Lines(const QByteArray& text)
{
    // For example, "a\nb\n" splits to "a", "b", "" and loses the trailing "". Empty text splits to
    // one empty element and gives an empty list, which the `isEmpty` checks below rely on.
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The name a server's status reply gives it, as a source line holds it.
QByteArray ExpectedName(const EmulatedGameServer& server)
{
    // The profile holds the name as Windows-1250 bytes with ^ colour codes: "^1Rudý ^7server 1.5"
    // comes out as "Rudý server 1.5". The result is re-encoded as UTF-8 so it can be compared with
    // the program's output.
    return FromCp1250(RemoveTags(server.profile().hostName.toStdString())).toUtf8();
}

// Build turns UTF-8 source into Windows-1250 with CR LF and drops the comment and blank lines.
// With -o it writes the file; without it the bytes go to stdout, which is read raw so the CR LF
// survive. Faults go to stderr as "name:line: chyba: …", using the source's file name, and give
// exit code 1.
TEST(ListsProgram, BuildWritesTheExactBytesOrNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source =
        WriteFile(dir, QStringLiteral("cod4.src"),
                  "# CoD4 servery\nČeský server;1.2.3.4;28960;EXE:;\n\nFórum;1.2.3.4;80;www.forum.cz;\n");
    const QByteArray expected = "\xC8"
                                "esk\xFD server;1.2.3.4;28960;EXE:;\r\nF\xF3rum;1.2.3.4;80;www.forum.cz;\r\n";
    const QString output = dir.filePath(QStringLiteral("zorvek_listservers_cod4.txt"));

    const ProgramRun built = RunLists({QStringLiteral("build"), source, QStringLiteral("-o"), output});
    EXPECT_EQ(built.exitCode, 0) << built.err.toStdString();
    EXPECT_EQ(ReadFile(output), expected);

    const ProgramRun toStdout = RunLists({QStringLiteral("build"), source}, true);
    EXPECT_EQ(toStdout.exitCode, 0);
    EXPECT_EQ(toStdout.out, expected);

    // A faulty source leaves the list that is there as it was, and names each line.
    const QString faulty =
        WriteFile(dir, QStringLiteral("bad.src"),
                  "A;1.2.3.4;28960;EXE:;\nB;;28960;EXE:;\nC;1.2.3.4;99999;EXE:;\nD ★;1.2.3.4;1;EXE:;\n");
    const ProgramRun refused = RunLists({QStringLiteral("build"), faulty, QStringLiteral("-o"), output});
    EXPECT_EQ(refused.exitCode, 1);
    // The refused build left the earlier list exactly as it was.
    EXPECT_EQ(ReadFile(output), expected);
    EXPECT_TRUE(refused.out.isEmpty());
    for (const char* place :
         {"bad.src:2: chyba: prázdný host", "bad.src:3: chyba: port „99999“", "bad.src:4: chyba: znak „★“"})
        EXPECT_TRUE(refused.err.contains(place)) << place << "\n" << refused.err.toStdString();

    const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
    EXPECT_EQ(RunLists({QStringLiteral("build"), faulty, QStringLiteral("-o"), fresh}).exitCode, 1);
    // A refused build creates no file at all, not even an empty one.
    EXPECT_FALSE(QFile::exists(fresh));

    // Warnings do not stop it.
    const QString warned = WriteFile(dir, QStringLiteral("warn.src"), "A;1.2.3.4;1;exe:;\n");
    // A warned source keeps its odd marker unchanged in the output, and the warning goes to
    // stderr.
    const ProgramRun written = RunLists({QStringLiteral("build"), warned}, true);
    EXPECT_EQ(written.exitCode, 0);
    EXPECT_EQ(written.out, "A;1.2.3.4;1;exe:;\r\n");
    EXPECT_TRUE(written.err.contains("warn.src:1: upozornění:")) << written.err.toStdString();
}

// Each argument list is a usage error and must exit with 2 and print something to stderr. The
// cases are: no command, an unknown command, build with no source, build with a second argument,
// an unknown option, a non-numeric --wait, an unknown game, master port 0, and codwaw without
// --master.
TEST(ListsProgram, WrongArgumentsExitWithTwo)
{
    for (const QStringList& args :
         {QStringList{}, QStringList{QStringLiteral("frobnicate")}, QStringList{QStringLiteral("build")},
          QStringList{QStringLiteral("build"), QStringLiteral("a"), QStringLiteral("b")},
          QStringList{QStringLiteral("check"), QStringLiteral("--bogus"), QStringLiteral("x")},
          QStringList{QStringLiteral("probe"), QStringLiteral("x"), QStringLiteral("--wait"),
                      QStringLiteral("zero")},
          QStringList{QStringLiteral("discover"), QStringLiteral("quake3")},
          QStringList{QStringLiteral("discover"), QStringLiteral("cod4"), QStringLiteral("--master"),
                      QStringLiteral("127.0.0.1:0")},
          QStringList{QStringLiteral("discover"), QStringLiteral("codwaw")}}) {
        const ProgramRun run = RunLists(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty()) << args.join(' ').toStdString();
    }
    // World at War has no master anyone has confirmed: the message says what is needed.
    EXPECT_TRUE(RunLists({QStringLiteral("discover"), QStringLiteral("codwaw")}).err.contains("--master"));
    // --help on each command is not an error: exit 0, with the usage text on stdout naming that
    // command.
    for (const char* command : {"build", "check", "probe", "discover"}) {
        const ProgramRun help = RunLists({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0) << command;
        EXPECT_TRUE(help.out.startsWith("Použití: zorvek-lists " + QByteArray(command))) << command;
    }
}

// Check reports on stdout and exits with 1 when it finds a problem. Record 2 ends with LF alone,
// so that line is named. This list's slots use two digits ("03"), where the list host's lists use
// three ("001").
TEST(ListsProgram, CheckFindsWhatTheBrowserTripsOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A CoD:UO list (two-digit numbers) saved with LF line ends.
    const QString lfList =
        WriteFile(dir, QStringLiteral("zorvek_listservers_coduo.txt"),
                  "Alfa;1.2.3.4;28960;EXE:;\r\nBeta;1.2.3.4;28961;EXE:;\nGama;1.2.3.4;28962;EXE:;\r\n");
    const ProgramRun lf = RunLists({QStringLiteral("check"), lfList});
    EXPECT_EQ(lf.exitCode, 1);
    EXPECT_TRUE(lf.out.contains("(CoD:UO)"));
    EXPECT_TRUE(lf.out.contains("\n03 Gama  1.2.3.4:28962  herní server\n")) << lf.out.toStdString();
    EXPECT_TRUE(lf.out.contains("zorvek_listservers_coduo.txt:2: chyba: konec řádku je jen LF"))
        << lf.out.toStdString();
    EXPECT_TRUE(lf.out.contains("„G“"));

    const QString page =
        WriteFile(dir, QStringLiteral("page.txt"),
                  "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\r\n<html>404</html>\r\n");
    const ProgramRun marked = RunLists({QStringLiteral("check"), page});
    EXPECT_EQ(marked.exitCode, 1) << marked.err.toStdString();
    EXPECT_TRUE(marked.out.contains("page.txt:1: chyba: obsahuje „DOCTYPE HTML PUBLIC“"))
        << marked.out.toStdString();

    // One byte over 1 MiB is over the 1024 KiB limit the check reports.
    const QString huge = WriteFile(dir, QStringLiteral("huge.txt"), QByteArray(1024 * 1024 + 1, 'a'));
    const ProgramRun tooLarge = RunLists({QStringLiteral("check"), huge});
    EXPECT_EQ(tooLarge.exitCode, 1);
    EXPECT_TRUE(tooLarge.out.contains("je větší než 1024 KiB")) << tooLarge.out.toStdString();

    // A file that cannot be read is reported on stdout, with exit code 1, not as a usage error.
    const ProgramRun missing = RunLists({QStringLiteral("check"), dir.filePath(QStringLiteral("none.txt"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.contains("nelze číst"));
}

// Given the list host's base URL, check fetches one list per game, 1 to kGameCount, each under a
// "== " header with its URL, and also reports on the poster and its height.
TEST(ListsProgram, CheckPassesTheListHostAsTheBrowserDownloadsIt)
{
    SampleNetwork network;
    ASSERT_TRUE(network.start()) << network.errorString().toStdString();
    const QString base = network.listHost()->baseUrl();

    const ProgramRun good = RunLists({QStringLiteral("check"), base});
    EXPECT_EQ(good.exitCode, 0) << good.out.toStdString();
    for (int game = 1; game <= kGameCount; ++game)
        EXPECT_TRUE(good.out.contains(("== " + base + ListHost::ListPath(game)).toUtf8())) << game;
    EXPECT_TRUE(good.out.contains("\n001 ")) << good.out.toStdString();
    EXPECT_TRUE(good.out.contains("plakát stažen: ")) << good.out.toStdString();
    EXPECT_TRUE(good.out.contains("výška plakátu: 300 px (okno 400 x 330)")) << good.out.toStdString();

    // An error page where the CoD4 list should be, and an empty CoD2 list.
    network.listHost()->setErrorPage(ListHost::ListPath(2));
    network.listHost()->setContent(ListHost::ListPath(5), "");
    // A trailing slash on the base URL is accepted. Either broken list alone is enough for exit
    // code 1.
    const ProgramRun bad = RunLists({QStringLiteral("check"), base + QStringLiteral("/")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.out.contains("chyba: obsahuje „DOCTYPE HTML PUBLIC“")) << bad.out.toStdString();
    EXPECT_TRUE(bad.out.contains("zorvek_listservers_cod2.txt: chyba: seznam je prázdný"))
        << bad.out.toStdString();

    // A body over the browser's 1 MiB is nothing to it.
    network.listHost()->setContent(ListHost::ListPath(3), QByteArray(1024 * 1024 + 1, 'a'));
    const ProgramRun huge = RunLists({QStringLiteral("check"), base + ListHost::ListPath(3)});
    EXPECT_EQ(huge.exitCode, 1);
    EXPECT_TRUE(huge.out.contains("chyba: seznam je prázdný")) << huge.out.toStdString();

    // A URL naming a single list checks just that list; game 4's list is reported as CoD1.
    const ProgramRun one = RunLists({QStringLiteral("check"), base + ListHost::ListPath(4)});
    EXPECT_EQ(one.exitCode, 0) << one.out.toStdString();
    EXPECT_TRUE(one.out.contains("(CoD1)"));
}

// The JSON array has one object per list record, in list order, with `slot` counting from 1.
// `game` is true only for entries backed by an emulated server. The --wait of 1.5 s bounds how
// long silent servers are waited for.
TEST(ListsProgram, ProbeJsonReportsEveryRecordInListOrder)
{
    SampleNetwork network;
    ASSERT_TRUE(network.start()) << network.errorString().toStdString();
    const int game = 2;
    const QList<SampleEntry> entries = network.entries(game);
    const ProgramRun run =
        RunLists({QStringLiteral("probe"), network.listHost()->baseUrl() + ListHost::ListPath(game),
                  QStringLiteral("--json"), QStringLiteral("--wait"), QStringLiteral("1.5")});
    // The sample list has servers that never answer.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    const QJsonArray records = document.array();
    ASSERT_EQ(records.size(), entries.size());
    int answered = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const SampleEntry& entry = entries[i];
        const QJsonObject record = records[i].toObject();
        EXPECT_EQ(record.value(QStringLiteral("slot")).toInt(), i + 1);
        // Names come back decoded from the list's Windows-1250 bytes.
        EXPECT_EQ(record.value(QStringLiteral("name")).toString(), FromCp1250(entry.listName.toStdString()));
        EXPECT_EQ(record.value(QStringLiteral("host")).toString(), QString::fromLatin1(entry.host));
        EXPECT_EQ(record.value(QStringLiteral("port")).toInt(), entry.port.toInt());
        EXPECT_EQ(record.value(QStringLiteral("game")).toBool(), entry.server != nullptr);
        const bool answers = entry.server && !entry.silent;
        ASSERT_EQ(record.value(QStringLiteral("answered")).toBool(), answers) << i;
        // Records with no answer must carry JSON null for hostname and pingMs.
        if (!answers) {
            EXPECT_TRUE(record.value(QStringLiteral("hostname")).isNull());
            EXPECT_TRUE(record.value(QStringLiteral("pingMs")).isNull());
            continue;
        }
        ++answered;
        const ServerProfile& profile = entry.server->profile();
        EXPECT_EQ(record.value(QStringLiteral("hostname")).toString().toUtf8(), ExpectedName(*entry.server));
        EXPECT_EQ(record.value(QStringLiteral("map")).toString().toUtf8(), profile.mapName);
        EXPECT_EQ(record.value(QStringLiteral("gametype")).toString().toUtf8(), profile.gameType);
        EXPECT_EQ(record.value(QStringLiteral("players")).toInt(), profile.players.size());
        EXPECT_EQ(record.value(QStringLiteral("maxPlayers")).toInt(), profile.maxClients);
        // `toInt(-1)` turns a missing or non-numeric pingMs into -1, which fails the check.
        EXPECT_GE(record.value(QStringLiteral("pingMs")).toInt(-1), 0);
        EXPECT_TRUE(record.value(QStringLiteral("protocol")).isString());
    }
    // At least one server must answer, so the checks above are not vacuous.
    EXPECT_GT(answered, 0);
}

// Each record prints as "NNN name  host:port  result", separated by two spaces. The answering
// server shows its cleaned name followed by the values of an otherwise default ServerProfile. The
// web record is not queried. One more line follows the two records.
TEST(ListsProgram, ProbeShowsEachRecordAndAllAnsweringGivesZero)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EmulatedGameServer server;
    ASSERT_TRUE(server.start());
    ServerProfile profile;
    profile.hostName = QByteArray::fromStdString(ToCp1250(QStringLiteral("^1Rudý ^7server 1.5")));
    server.setProfile(profile);
    const QString list = WriteFile(dir, QStringLiteral("zorvek_listservers_cod2.txt"),
                                   "A;127.0.0.1;" + QByteArray::number(server.port()) +
                                       ";EXE:;\r\nWeb;127.0.0.1;80;http://example.cz;\r\n");
    const ProgramRun run = RunLists({QStringLiteral("probe"), list});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QList<QByteArray> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_TRUE(
        lines[0].startsWith("001 A  127.0.0.1:" + QByteArray::number(server.port()) + "  odpověděl za "));
    EXPECT_TRUE(lines[0].contains("„Rudý server 1.5“, war, mp_crash, 0/24")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "002 Web  127.0.0.1:80  webový odkaz, nedotazuje se");

    // Once the only game server is silent, a short wait is enough for it to be reported as not
    // answering, and exit code 1 follows.
    server.setSilent(true);
    const ProgramRun silent =
        RunLists({QStringLiteral("probe"), list, QStringLiteral("--wait"), QStringLiteral("0.3")});
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_TRUE(Lines(silent.out).value(0).endsWith("  neodpověděl")) << silent.out.toStdString();
}

// Servers of the sample network's CoD4 list that answer, as "host:port".
std::set<QByteArray> AnsweringServers(const SampleNetwork& network, int game)
{
    // Only entries with a server that is not silent count; keys are "host:port" text, as HostPorts
    // builds them.
    std::set<QByteArray> servers;
    for (const SampleEntry& entry : network.entries(game)) {
        if (entry.server && !entry.silent)
            servers.insert(entry.host + ":" + entry.port);
    }
    return servers;
}

// `value()` yields an empty field for a short line instead of indexing past the end.
std::set<QByteArray> HostPorts(const QList<QByteArray>& lines)
{
    std::set<QByteArray> servers;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(';');
        servers.insert(fields.value(1) + ":" + fields.value(2));
    }
    return servers;
}

// Discover must print exactly the servers of game 2's master that answer. Set comparison ignores
// order, which is checked separately below.
TEST(ListsProgram, DiscoverListsExactlyTheAnsweringServersOfTheMaster)
{
    SampleNetwork network;
    ASSERT_TRUE(network.start()) << network.errorString().toStdString();
    const int game = 2;
    const QString master = QStringLiteral("127.0.0.1:%1").arg(network.master(game)->port());
    const ProgramRun run =
        RunLists({QStringLiteral("discover"), QStringLiteral("cod4"), QStringLiteral("--master"), master,
                  QStringLiteral("--wait"), QStringLiteral("1")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QByteArray> lines = Lines(run.out);
    EXPECT_EQ(HostPorts(lines), AnsweringServers(network, game));
    // The game's own protocol numbers were asked for.
    EXPECT_EQ(network.master(game)->requestedProtocols(), (QList<int>{6, 7}));

    // Source lines, most players first.
    int previous = 1000;
    // Each line is a source record ending ";EXE:;". Its name is the cleaned hostname with ';'
    // turned into ','. Player counts must never rise from one line to the next; `previous` starts
    // at 1000, above any count.
    for (const QByteArray& line : lines) {
        EXPECT_TRUE(line.endsWith(";EXE:;")) << line.toStdString();
        const QList<QByteArray> fields = line.split(';');
        for (const SampleEntry& entry : network.entries(game)) {
            if (entry.server && entry.port == fields.value(2)) {
                EXPECT_EQ(fields.value(0), ExpectedName(*entry.server).replace(';', ','));
                EXPECT_LE(entry.server->profile().players.size(), previous);
                previous = static_cast<int>(entry.server->profile().players.size());
            }
        }
    }

    // --match, --min-players and --exclude keep fewer.
    const QByteArray first = lines.value(0);
    const QList<QByteArray> firstFields = first.split(';');
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The exclude file is itself a source, with a comment line, holding the first discovered
    // server; only that host:port disappears from the output, also when --protocol 7 is given.
    const QString exclude = WriteFile(dir, QStringLiteral("listed.src"),
                                      "# už máme\n" + firstFields.value(0) + ";" + firstFields.value(1) +
                                          ";" + firstFields.value(2) + ";EXE:;\n");
    const ProgramRun excluded =
        RunLists({QStringLiteral("discover"), QStringLiteral("cod4"), QStringLiteral("--master"), master,
                  QStringLiteral("--wait"), QStringLiteral("1"), QStringLiteral("--exclude"), exclude,
                  QStringLiteral("--protocol"), QStringLiteral("7")});
    EXPECT_EQ(excluded.exitCode, 0);
    std::set<QByteArray> expected = AnsweringServers(network, game);
    expected.erase(firstFields.value(1) + ":" + firstFields.value(2));
    EXPECT_EQ(HostPorts(Lines(excluded.out)), expected);

    const ProgramRun busy =
        RunLists({QStringLiteral("discover"), QStringLiteral("cod4"), QStringLiteral("--master"), master,
                  QStringLiteral("--wait"), QStringLiteral("1"), QStringLiteral("--min-players"),
                  QStringLiteral("1")});
    // --min-players 1 keeps only servers with players. Fewer lines than the unfiltered run shows
    // that the sample has empty servers that were dropped.
    for (const QByteArray& line : Lines(busy.out)) {
        for (const SampleEntry& entry : network.entries(game)) {
            if (entry.server && entry.port == line.split(';').value(2)) {
                EXPECT_GE(entry.server->profile().players.size(), 1);
            }
        }
    }
    EXPECT_LT(Lines(busy.out).size(), lines.size());

    // The first word of the first name, lowercased, must match every kept name without regard to
    // case.
    const QByteArray word = firstFields.value(0).split(' ').value(0).toLower();
    const ProgramRun matched = RunLists(
        {QStringLiteral("discover"), QStringLiteral("cod4"), QStringLiteral("--master"), master,
         QStringLiteral("--wait"), QStringLiteral("1"), QStringLiteral("--match"), QString::fromUtf8(word)});
    EXPECT_FALSE(Lines(matched.out).isEmpty());
    for (const QByteArray& line : Lines(matched.out))
        EXPECT_TRUE(QString::fromUtf8(line.split(';').value(0))
                        .contains(QString::fromUtf8(word), Qt::CaseInsensitive));
}

// A server on a port whose bytes hold a backslash (0x5C), which the master's entry then holds.
EmulatedGameServer* StartOnBackslashPort(QObject* parent)
{
    // Ports 0x5C00 to 0x5CFF all have 0x5C as their high byte. The first one that binds is kept,
    // and each failed try is deleted at once. Null means all 256 were taken; a kept server belongs
    // to `parent`.
    for (int low = 0; low < 256; ++low) {
        auto* server = new EmulatedGameServer(ServerProfile{}, parent);
        if (server->start(static_cast<quint16>(0x5C00 | low)))
            return server;
        delete server;
    }
    return nullptr;
}

struct HostileCase
{
    const char* name;
    MasterAnswerShape shape;
};

class HostileMaster : public testing::TestWithParam<HostileCase>
{
};

// Five ordinary servers and the backslash-port one all have to answer. The busy profile gives the
// first server 10 players and a name with ';', so it comes first in the output with a comma in
// place of the semicolon. 0x7F000001 is 127.0.0.1.
TEST_P(HostileMaster, AnswersAreMergedAndOnlyRealServersQueried)
{
    QObject owner;
    QList<EmulatedGameServer*> answering;
    for (int i = 0; i < 5; ++i) {
        auto* server = new EmulatedGameServer(ServerProfile{}, &owner);
        ASSERT_TRUE(server->start());
        answering.append(server);
    }
    EmulatedGameServer* backslash = StartOnBackslashPort(&owner);
    ASSERT_NE(backslash, nullptr);
    answering.append(backslash);
    ServerProfile busy;
    busy.hostName = QByteArray::fromStdString(ToCp1250(QStringLiteral("^2Plný;server")));
    for (int i = 0; i < 10; ++i)
        busy.players.append({"p" + QByteArray::number(i), i, 50});
    answering.first()->setProfile(busy);

    QList<MasterEntry> entries;
    for (EmulatedGameServer* server : answering)
        entries.append({0x7F000001u, server->port()});
    // The same servers again (another datagram), addresses that are no hosts, and one that
    // never answers.
    entries.append({0x7F000001u, answering[2]->port()});
    entries.append({0x00000000u, 28960});
    entries.append({0xFFFFFFFFu, 28960});
    entries.append({0x7F000001u, 0});
    entries.append({0x7F000001u, ClosedUdpPort()});

    EmulatedMaster master;
    ASSERT_TRUE(master.start());
    master.setEntries(entries);
    master.setShape(GetParam().shape);
    const ProgramRun run = RunLists(
        {QStringLiteral("discover"), QStringLiteral("cod2"), QStringLiteral("--master"),
         QStringLiteral("127.0.0.1:%1").arg(master.port()), QStringLiteral("--wait"), QStringLiteral("1")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QByteArray> lines = Lines(run.out);
    std::set<QByteArray> expected;
    for (EmulatedGameServer* server : answering)
        expected.insert("127.0.0.1:" + QByteArray::number(server->port()));
    EXPECT_EQ(HostPorts(lines), expected) << run.out.toStdString();
    // The set comparison hides duplicates; equal sizes show that the repeated entry was printed
    // once.
    ASSERT_EQ(lines.size(), answering.size());
    EXPECT_EQ(lines.first(),
              "Plný,server;127.0.0.1;" + QByteArray::number(answering.first()->port()) + ";EXE:;");
    EXPECT_TRUE(run.err.contains("vynecháno 3 adresy")) << run.err.toStdString();
    // Each server was asked once, though listed twice and answered for three protocols.
    for (EmulatedGameServer* server : answering)
        EXPECT_EQ(server->statusQueryCount(), 1);
    // cod2 asks the master for three protocols, so the same entries come back three times, yet
    // each server gets one status query.
    EXPECT_EQ(master.requestedProtocols(), (QList<int>{115, 117, 118}));
}

// `entriesPerDatagram` sets how many entries each master datagram holds, and `ending` sets how the
// answer is closed.
MasterAnswerShape Shape(int perDatagram, MasterEnding ending, bool lineFeed)
{
    MasterAnswerShape shape;
    shape.entriesPerDatagram = perDatagram;
    shape.ending = ending;
    shape.lineFeedAfterCommand = lineFeed;
    return shape;
}

// Every shape must give the same result. One datagram of 100 holds all ten entries, and the "None"
// case ends only when the wait runs out.
INSTANTIATE_TEST_SUITE_P(
    Answers, HostileMaster,
    testing::Values(HostileCase{"OneDatagram", Shape(100, MasterEnding::EotThenEof, false)},
                    HostileCase{"SeveralDatagramsEotThenEof", Shape(2, MasterEnding::EotThenEof, false)},
                    HostileCase{"LineFeedAfterTheCommand", Shape(3, MasterEnding::EotThenEof, true)},
                    HostileCase{"EotWithZerosAtTheEnd", Shape(4, MasterEnding::EotWithZeros, false)},
                    HostileCase{"NoEndMarkers", Shape(2, MasterEnding::None, false)}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST(ListsProgram, DiscoverKeepsAtMost255QueriesInFlightAndAsksEachServerOnce)
{
    // More servers than places: every reply comes long after its query (far longer than 255
    // sends take), so all 255 places fill, and the last 45 servers are asked only as earlier
    // ones answer.
    constexpr int kServers = 300;
    QObject owner;
    QList<EmulatedGameServer*> servers;
    QList<MasterEntry> entries;
    // `outstanding` goes up when a query arrives and down when its reply is sent;
    // `mostOutstanding` keeps the peak. Exactly 255 shows that the limit was reached and never
    // passed.
    int outstanding = 0;
    int mostOutstanding = 0;
    for (int i = 0; i < kServers; ++i) {
        auto* server = new EmulatedGameServer(ServerProfile{}, &owner);
        ASSERT_TRUE(server->start());
        // With 1.5 s per reply, the first 255 answers come about 1.5 s in and the last 45 about
        // 1.5 s later, well inside the 5 s wait.
        server->setReplyDelay(1500);
        // In the order this process sees them: a query comes in, a reply goes out.
        QObject::connect(server, &EmulatedGameServer::datagramReceived, &owner,
                         [&] { mostOutstanding = std::max(mostOutstanding, ++outstanding); });
        QObject::connect(server, &EmulatedGameServer::replySent, &owner, [&] { --outstanding; });
        servers.append(server);
        entries.append({0x7F000001u, server->port()});
    }
    EmulatedMaster master;
    ASSERT_TRUE(master.start());
    master.setEntries(entries);
    const ProgramRun run = RunLists(
        {QStringLiteral("discover"), QStringLiteral("cod4"), QStringLiteral("--master"),
         QStringLiteral("127.0.0.1:%1").arg(master.port()), QStringLiteral("--wait"), QStringLiteral("5")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Lines(run.out).size(), kServers) << run.err.toStdString();
    for (EmulatedGameServer* server : servers)
        EXPECT_EQ(server->statusQueryCount(), 1);
    EXPECT_EQ(mostOutstanding, 255);
}

TEST(ListsProgram, DiscoverEndsWithinItsWaitWhenMastersMisbehave)
{
    // A master that never answers gives exit code 1 and empty stdout. All five protocols of "cod"
    // were still asked for.
    EmulatedMaster silent;
    ASSERT_TRUE(silent.start());
    silent.setSilent(true);
    const ProgramRun none = RunLists(
        {QStringLiteral("discover"), QStringLiteral("cod"), QStringLiteral("--master"),
         QStringLiteral("127.0.0.1:%1").arg(silent.port()), QStringLiteral("--wait"), QStringLiteral("0.5")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_TRUE(none.err.contains("neodpověděl")) << none.err.toStdString();
    EXPECT_EQ(silent.requestedProtocols(), (QList<int>{1, 2, 4, 5, 6}));

    // Garbage datagrams, then entries without end for as long as the wait lasts.
    EmulatedMaster endless;
    ASSERT_TRUE(endless.start());
    // The length 25 also takes the literal's closing zero byte. The answer is three datagrams,
    // sent again and again for as long as the wait lasts.
    endless.setRawAnswer({QByteArray("\xFF\xFF\xFF\xFFgetserversResponse\\\x01", 25), QByteArray(1400, '\\'),
                          QByteArray("\xFF\xFF\xFF\xFFprint\nno\n")});
    endless.setEndless(true);
    const ProgramRun flood =
        RunLists({QStringLiteral("discover"), QStringLiteral("coduo"), QStringLiteral("--master"),
                  QStringLiteral("127.0.0.1:%1").arg(endless.port()), QStringLiteral("--wait"),
                  QStringLiteral("0.5")});
    // Bad datagrams and an answer with no end are reported on stderr, but are not failures: exit 0
    // with no servers printed. Either the singular or the plural wording is accepted.
    EXPECT_EQ(flood.exitCode, 0) << flood.err.toStdString();
    EXPECT_TRUE(flood.out.isEmpty());
    EXPECT_TRUE(flood.err.contains("odpověď bez konce")) << flood.err.toStdString();
    EXPECT_TRUE(flood.err.contains("vadný datagram") || flood.err.contains("vadné datagramy"))
        << flood.err.toStdString();
}

} // namespace
} // namespace zorvek
