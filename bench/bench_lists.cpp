// zorvek-lists beside quakestat, rounds interleaved so that both see the same machine: discover
// against a CoD4 master of N servers on loopback (quakestat -cod4m asking the same master and
// querying the same servers), and probe of a list of 255 servers (quakestat -cod4s querying the
// same 255). Whole-process wall times, each with the servers it showed as answering.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchProcess.h"
#include "QstatRun.h"
#include "ServerProcess.h"
#include "Stats.h"

namespace {

using zorvek::Summary;

constexpr const char* kQuakestat = "/usr/bin/quakestat";

struct Contender
{
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    // What an answering server's line of its output begins with and holds.
    std::string prefix;
    std::string marker;
    std::vector<double> ms;
    int answered = -1;
    int failures = 0;
};

void runRound(Contender& c, const std::string& output)
{
    const zorvek::TimedRun run = zorvek::RunTimed(c.program, c.arguments, output);
    // zorvek-lists says 1 when some server did not answer; that is no failure of the run.
    if (run.exitCode < 0 || run.exitCode > 1)
        ++c.failures;
    c.ms.push_back(run.micros / 1000.0);
    const int answered = zorvek::CountLines(output, c.prefix, c.marker);
    c.answered = c.answered < 0 ? answered : std::min(c.answered, answered);
}

void printRow(const Contender& c)
{
    const Summary s = zorvek::Summarize(c.ms);
    std::printf("  %-52s %9.1f %9.1f %9.1f   %d answered%s\n", c.name, s.median, s.min, s.max, c.answered,
                c.failures ? " (some runs failed)" : "");
}

double median(const Contender& c)
{
    return zorvek::Summarize(c.ms).median;
}

} // namespace

int main(int argc, char** argv)
{
    zorvek::PrepareBenchProcess();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // A probe takes some 15 ms, about what one busy moment of the machine adds to it: the
    // medians need more rounds than five to hold from one run to the next.
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Rounds (default 15)."),
                                          QStringLiteral("N"), QStringLiteral("15"));
    const QCommandLineOption serversOption(QStringLiteral("servers"),
                                           QStringLiteral("Servers the master lists (default 2000)."),
                                           QStringLiteral("N"), QStringLiteral("2000"));
    parser.addOptions({roundsOption, serversOption});
    parser.process(app);
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    const int servers = std::max(1, parser.value(serversOption).toInt());
    const std::string lists =
        (QCoreApplication::applicationDirPath() + QStringLiteral("/../zorvek-lists")).toStdString();

    if (!zorvek::QstatRun::available()) {
        std::fprintf(stderr, "bench_lists: quakestat is missing (Debian package qstat)\n");
        return 1;
    }
    zorvek::ServerProcess farm;
    if (!farm.start({QStringLiteral("--servers"), QString::number(servers), QStringLiteral("--master")})) {
        std::fprintf(stderr, "bench_lists: %s\n", qPrintable(farm.errorString()));
        return 1;
    }
    zorvek::ServerProcess listed;
    if (!listed.start({QStringLiteral("--servers"), QStringLiteral("255")})) {
        std::fprintf(stderr, "bench_lists: %s\n", qPrintable(listed.errorString()));
        return 1;
    }
    QTemporaryDir folder;
    const std::string list = folder.filePath(QStringLiteral("zorvek_listservers_cod4.txt")).toStdString();
    {
        std::ofstream out(list, std::ios::binary);
        int n = 0;
        for (const std::uint16_t port : listed.ports())
            out << "Bench " << ++n << ";127.0.0.1;" << port << ";EXE:;\r\n";
    }
    const std::string master = "127.0.0.1:" + std::to_string(farm.masterPort());
    const std::string hosts = listed.hostsFile().toStdString();
    const std::string output = folder.filePath(QStringLiteral("output.txt")).toStdString();

    // A discovered server is a source line; quakestat shows an answering server with its map.
    std::vector<Contender> discover{{"zorvek-lists discover cod4 --master",
                                     lists,
                                     {"discover", "cod4", "--master", master, "--wait", "2"},
                                     "",
                                     ";EXE:;",
                                     {},
                                     -1,
                                     0},
                                    {"quakestat -cod4m, defaults",
                                     kQuakestat,
                                     {"-cod4m", master, "-P", "-R"},
                                     "COD4S 127.0.0.1:",
                                     " mp_",
                                     {},
                                     -1,
                                     0},
                                    {"quakestat -cod4m -maxsim 255 -sendinterval 0",
                                     kQuakestat,
                                     {"-cod4m", master, "-P", "-R", "-maxsim", "255", "-sendinterval", "0"},
                                     "COD4S 127.0.0.1:",
                                     " mp_",
                                     {},
                                     -1,
                                     0}};
    std::vector<Contender> probe{
        {"zorvek-lists probe (255 servers)",
         lists,
         {"probe", list, "--wait", "2"},
         "",
         "odpověděl za",
         {},
         -1,
         0},
        {"quakestat -cod4s -f hosts, defaults",
         kQuakestat,
         {"-default", "cod4s", "-P", "-R", "-f", hosts},
         "127.0.0.1:",
         " mp_",
         {},
         -1,
         0},
        {"quakestat -cod4s -f hosts -maxsim 255 -sendinterval 0",
         kQuakestat,
         {"-default", "cod4s", "-P", "-R", "-maxsim", "255", "-sendinterval", "0", "-f", hosts},
         "127.0.0.1:",
         " mp_",
         {},
         -1,
         0}};

    // Each round starts with another contender, so that none always comes first (after the
    // other group, its pages cold) or always follows its own kind.
    for (int round = 0; round < rounds; ++round) {
        for (std::vector<Contender>* group : {&discover, &probe}) {
            const std::size_t n = group->size();
            for (std::size_t i = 0; i < n; ++i)
                runRound((*group)[(i + static_cast<std::size_t>(round)) % n], output);
        }
    }

    std::printf("zorvek-lists beside quakestat, %d rounds, ms (median, min, max)\n", rounds);
    std::printf("discover: a CoD4 master listing %d servers on loopback\n", servers);
    for (const Contender& c : discover)
        printRow(c);
    std::printf("    ratio zorvek-lists / quakestat defaults: %.2fx, / quakestat tuned: %.2fx\n",
                median(discover[0]) / median(discover[1]), median(discover[0]) / median(discover[2]));
    std::printf("probe: a list of 255 servers\n");
    for (const Contender& c : probe)
        printRow(c);
    std::printf("    ratio zorvek-lists / quakestat defaults: %.2fx, / quakestat tuned: %.2fx\n",
                median(probe[0]) / median(probe[1]), median(probe[0]) / median(probe[2]));
    std::printf("    process start (/bin/true): %.2f ms\n", zorvek::ProcessStartMicros() / 1000.0);
    return 0;
}
