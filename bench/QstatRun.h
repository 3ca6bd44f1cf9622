#pragma once

#include <string>
#include <vector>

namespace zorvek {

// One run of quakestat, the command-line server query tool, over a file of servers:
// its whole-process wall time and how many servers it showed with a map.
class QstatRun
{
public:
    struct Result
    {
        double micros = 0;
        int answered = 0; // servers shown with a map
        int exitCode = -1;
        std::string firstServerLine;
    };

    // extraArguments go before the server file, e.g. {"-maxsim", "255", "-sendinterval", "0"}.
    QstatRun(std::string hostsFile, std::vector<std::string> extraArguments, std::string outputFile);

    // Runs `quakestat -default cod4s -P -R <extra> -f <hosts>`, its output into outputFile.
    Result run() const;
    static bool available();

private:
    std::string m_hostsFile;
    std::vector<std::string> m_extraArguments;
    std::string m_outputFile;
};

// One whole-process run of a program, its standard output into outputFile (standard error
// dropped): wall time from the spawn to its end, and its exit code (-1: did not run or end).
struct TimedRun
{
    double micros = 0;
    int exitCode = -1;
};
TimedRun RunTimed(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& outputFile);

// The lines of an output file that begin with `prefix` and hold `marker` (a server shown as
// answering); the first of them into `first` when it is given.
int CountLines(const std::string& file, const std::string& prefix, const std::string& marker,
               std::string* first = nullptr);

// Wall time of starting /bin/true and waiting for it: what any whole-process figure
// pays before its program does anything.
double ProcessStartMicros();

// The system's 1-minute load average, from /proc/loadavg.
double LoadAverage();

} // namespace zorvek
