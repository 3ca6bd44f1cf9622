#pragma once

#include <string>
#include <string_view>

#include "lists/ListProblem.h"

namespace zorvek {

// The operator's own source of a server list and the list file built from it. The source is
// UTF-8 text with LF or CR LF line ends, one record "name;host;port;link;" a line; blank
// lines and lines beginning with "#" are comments. The list file is what the browser reads:
// Windows-1250, every record followed by CR LF, nothing else.
struct BuiltList
{
    std::string bytes; // the list file; empty whenever there is a fault
    int records = 0;
    ListProblems faults;   // any fault refuses the whole source
    ListProblems warnings; // written all the same
};

// The most records a list holds: the browser has 255 server slots.
inline constexpr int kMaxListRecords = 255;

BuiltList BuildListFile(std::string_view source);

} // namespace zorvek
