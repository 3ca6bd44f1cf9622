#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lists/ListLinks.h"
#include "lists/ListProblem.h"

namespace zorvek {

// One record of a list file as the browser shows it. Texts are decoded from Windows-1250.
struct CheckedRecord
{
    int slot = 0;
    int line = 0;
    std::string rowText; // the row's text: running number, one space, name
    std::string name;    // the name field alone
    std::string host;
    std::string port;
    std::string link;
    std::string hostBytes; // host and port as the file has them (Windows-1250)
    std::string portBytes;
    LinkKind linkKind = LinkKind::Other;
};

struct ListCheck
{
    std::vector<CheckedRecord> records; // what the browser reads, at most 255
    ListProblems faults;                // what the browser trips on
    ListProblems warnings;              // what it reads, but not as the operator may think
};

// Reads a list file's bytes exactly as the browser does (its own list parser, rows numbered
// with numberFormat, the game's "000" or "00") and names everything in them that does not
// keep to the format: line breaks other than CR LF, records without their four ";", bytes
// after the last record, more than 255 records, the error-page marker, an empty file.
ListCheck CheckListFile(std::string_view bytes, std::string_view numberFormat);

} // namespace zorvek
