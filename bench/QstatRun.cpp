/*
 * Spawns programs with posix_spawn and times each one from spawn to reaped exit on steady_clock.
 * RunTimed sends standard output to a file, and QstatRun builds quakestat's arguments, runs it
 * through RunTimed, then counts answering servers in that file with CountLines. ProcessStartMicros
 * times /bin/true the same way as a baseline.
 */
#include "QstatRun.h"

#include <chrono>
#include <fstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zorvek {

namespace {

constexpr const char* kQuakestat = "/usr/bin/quakestat";

} // namespace

double ProcessStartMicros()
{
    char name[] = "true";
    char* argv[] = {name, nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // When the spawn fails the result is 0 rather than a time.
    if (posix_spawn(&pid, "/bin/true", nullptr, nullptr, argv, environ) != 0)
        return 0;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

double LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    double load = 0;
    // Only the first field, the 1-minute average, is read; a missing or unreadable file leaves 0.
    file >> load;
    return load;
}

int CountLines(const std::string& file, const std::string& prefix, const std::string& marker,
               std::string* first)
{
    std::ifstream in(file);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        // A line counts only if it begins with prefix and holds marker anywhere; an empty prefix
        // lets every line through to the marker test.
        if (!line.starts_with(prefix) || line.find(marker) == std::string::npos)
            continue;
        // first is filled only while it is empty, so a caller's non-empty string is kept.
        if (first && first->empty())
            *first = line;
        ++count;
    }
    return count;
}

TimedRun RunTimed(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& outputFile)
{
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings in words, so words must live until posix_spawn returns; the
    // trailing nullptr ends the array.
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file is truncated on each run, so the later count sees only this run's output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    TimedRun result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    int status = 0;
    if (spawned == 0)
        ::waitpid(pid, &status, 0);
    result.micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    // A child ended by a signal gives -1, and a failed spawn keeps the default -1, while micros
    // still holds the elapsed time.
    if (spawned == 0)
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

QstatRun::QstatRun(std::string hostsFile, std::vector<std::string> extraArguments, std::string outputFile)
    : m_hostsFile(std::move(hostsFile)), m_extraArguments(std::move(extraArguments)),
      m_outputFile(std::move(outputFile))
{
}

bool QstatRun::available()
{
    return ::access(kQuakestat, X_OK) == 0;
}

QstatRun::Result QstatRun::run() const
{
    std::vector<std::string> arguments{"-default", "cod4s", "-P", "-R"};
    arguments.insert(arguments.end(), m_extraArguments.begin(), m_extraArguments.end());
    arguments.insert(arguments.end(), {"-f", m_hostsFile});
    const TimedRun timed = RunTimed(kQuakestat, arguments, m_outputFile);
    Result result;
    result.micros = timed.micros;
    result.exitCode = timed.exitCode;
    // Counting is skipped when quakestat did not run or end normally, leaving answered at 0.
    if (timed.exitCode < 0)
        return result;

    // A server that answered has a line of its own (rules and players follow indented)
    // naming its map; one that did not says "no response".
    result.answered = CountLines(m_outputFile, "127.0.0.1:", " mp_", &result.firstServerLine);
    return result;
}

} // namespace zorvek
