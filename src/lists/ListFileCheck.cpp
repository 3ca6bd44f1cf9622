/*
 * Checks a list file's bytes in two ways. The browser's own parser fills a ServerTable, and its
 * rows become the returned records. A separate walk splits records by the format's rule (four ";"
 * then CR LF) to find faults and warnings, and notes each record's line so that table slots can be
 * given lines. The error marker and the over-limit fault are added outside the walk, so the
 * findings are stably sorted by line at the end.
 */
#include "lists/ListFileCheck.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "common/GameTable.h"
#include "lists/ListSource.h"
#include "lists/ShownText.h"
#include "query/HostNames.h"
#include "serverlist/ServerListParser.h"
#include "serverlist/ServerTable.h"

namespace zorvek {

namespace {

// Counts the line ends before offset, so an offset on the first line gives 1; in "a\nb\nc", offset
// 4 (the "c") gives 3.
int lineAt(std::string_view bytes, std::size_t offset)
{
    return 1 + static_cast<int>(
                   std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// What a reader that keeps to the format (it skips the two characters after the fourth ";")
// makes of the line break at `at`; nothing when it is CR LF.
void checkLineBreak(std::string_view bytes, std::size_t at, int line, ListCheck& check)
{
    // At most two bytes, and fewer when the record's fourth ";" is at or next to the end of the
    // file.
    const std::string_view next = bytes.substr(at, 2);
    if (next == "\r\n")
        return;
    if (next.empty()) {
        check.warnings.push_back({line, "poslední záznam nekončí CR LF (prohlížeč ho přesto přečte)"});
        return;
    }
    // The second byte of the pair, which a format reader skips after a lone CR or LF; it is empty
    // when only one byte is left.
    const std::string swallowed = ShownText(next.substr(std::min<std::size_t>(1, next.size())));
    if (next[0] == '\n') {
        check.faults.push_back({line, "konec řádku je jen LF, ne CR LF" +
                                          (next.size() > 1 ? ": čtečka podle formátu spolkne i „" +
                                                                 swallowed + "“, první znak dalšího jména"
                                                           : std::string())});
    } else if (next[0] == '\r') {
        check.faults.push_back(
            {line,
             "konec řádku je jen CR, ne CR LF: „<CR>“ stojí na začátku dalšího jména" +
                 (next.size() > 1 ? ", čtečka podle formátu spolkne i „" + swallowed + "“" : std::string())});
    } else {
        // Neither byte is a line end, so up to 20 bytes from here are shown as the start of the
        // next name.
        check.faults.push_back(
            {line, "za čtvrtým „;“ chybí konec řádku CR LF: „" + ShownText(bytes.substr(at, 20)) +
                       "“ se stane začátkem dalšího jména a čtečka podle formátu spolkne „" +
                       ShownText(next) + "“"});
    }
}

} // namespace

ListCheck CheckListFile(std::string_view bytes, std::string_view numberFormat)
{
    ListCheck check;
    if (bytes.empty()) {
        check.faults.push_back(
            {0, "seznam je prázdný: prohlížeč ohlásí, že server se seznamy je nedostupný"});
        return check;
    }
    // Only the first occurrence of the marker is reported, at its line.
    if (const std::size_t marker = bytes.find(kErrorPageMarker); marker != std::string_view::npos) {
        check.faults.push_back(
            {lineAt(bytes, marker), "obsahuje „" + std::string(kErrorPageMarker) +
                                        "“: prohlížeč ho vezme za "
                                        "chybovou stránku a ohlásí, že seznam je nedostupný"});
    }

    // The rows, by the browser's own parser.
    auto table = std::make_unique<ServerTable>();
    // These rows, not the walk below, are what the returned records hold.
    ParseServerList(bytes, numberFormat, *table);

    // The records by the format's rule, to find what does not keep to it.
    std::size_t pos = 0;
    int records = 0;
    int firstLost = 0;
    std::map<std::string, int> firstLineOf;
    std::vector<int> recordLines;
    // Lines are counted as the walk goes: a large file is read once.
    std::size_t counted = 0;
    // Lines are 1-based; each pass adds the line ends between the last counted position and the
    // record's start.
    int countedLine = 1;
    while (pos < bytes.size()) {
        countedLine += static_cast<int>(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(counted),
                                                   bytes.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
        counted = pos;
        const int line = countedLine;
        const RecordFields record = SplitRecordFields(bytes, pos);
        const int found = record.found;
        const auto& fields = record.fields;
        std::size_t at = record.end;
        // With fewer than four ";" left, a rest of only blanks and line ends is reported as
        // trailing bytes; anything else is reported as a record the browser drops along with
        // everything after it. Either way the walk ends here.
        if (found < 4) {
            const std::string_view rest = bytes.substr(pos);
            if (rest.find_first_not_of("\r\n \t") == std::string_view::npos)
                check.faults.push_back({line, "za posledním záznamem jsou ještě bajty „" + ShownText(rest) +
                                                  "“ (prázdný řádek?)"});
            else
                check.faults.push_back({line, "záznam nemá svá čtyři „;“ (má " + std::to_string(found) +
                                                  "): prohlížeč ho i vše za ním vynechá: „" +
                                                  ShownText(rest) + "“"});
            break;
        }
        // The browser looks for the next ";" across line ends: a record short of a ";" takes
        // in the next line.
        const std::size_t recordEnd = at - 1;
        // The fourth ";" sits at at - 1: for "n;h;1;l;\r\n" read from 0, at is 8, and the test
        // covers "n;h;1;l".
        const bool spansLines = bytes.substr(pos, recordEnd - pos).find('\n') != std::string_view::npos;
        if (spansLines) {
            check.faults.push_back(
                {line, "záznam nemá svá čtyři „;“ na jednom řádku: prohlížeč z řádků " +
                           std::to_string(line) + " až " +
                           std::to_string(
                               line + static_cast<int>(std::count(
                                          bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(recordEnd), '\n'))) +
                           " udělá jeden záznam"});
        }
        ++records;
        // Only the first kMaxListRecords records get a line for the table's slots; the first
        // record past the limit is remembered for the over-limit fault.
        if (records <= kMaxListRecords)
            recordLines.push_back(line);
        if (records == kMaxListRecords + 1)
            firstLost = line;
        // One fault a record: a record that took in the next line has its break there.
        if (!spansLines)
            checkLineBreak(bytes, at, line, check);
        // The browser's own reading: CR LF or LF alone ends the record.
        if (bytes.substr(at, 2) == "\r\n")
            at += 2;
        else if (bytes.substr(at, 1) == "\n")
            at += 1;
        // The next record starts after CR LF or a lone LF; after a lone CR, or with no break at
        // all, it starts right after the ";".
        pos = at;

        // Records past the limit are still counted and checked for line breaks, but not for host,
        // port, link or duplicates.
        if (records > kMaxListRecords)
            continue;
        const std::string_view host = fields[1];
        const std::string_view port = fields[2];
        if (std::optional<std::string> warning = HostWarning(host, ShownText(host)))
            check.warnings.push_back({line, std::move(*warning)});
        const std::optional<quint16> portValue = portNumber(port);
        if (!portValue)
            check.warnings.push_back(
                {line, "port „" + ShownText(port) + "“ není číslo 1 až 65535: prohlížeč se serveru neptá"});
        else if (!host.empty()) {
            // Duplicates are checked only when the host is not empty and the port has a value; the
            // warning names the line that first held the key.
            const auto [it, added] = firstLineOf.emplace(SameServerKey(host, *portValue), line);
            if (!added)
                check.warnings.push_back(
                    {line, "stejný host a port jako na řádku " + std::to_string(it->second)});
        }
        if (std::optional<std::string> warning = LinkWarning(fields[3], ShownText(fields[3])))
            check.warnings.push_back({line, std::move(*warning)});
    }
    if (records > kMaxListRecords) {
        check.faults.push_back({firstLost, "seznam má " + std::to_string(records) +
                                               " záznamů: prohlížeč ukáže jen "
                                               "prvních " +
                                               std::to_string(kMaxListRecords) + ", tento a další vynechá"});
    }

    for (int slot = 1; slot <= table->ServerCount; ++slot) {
        const ServerSlot& s = (*table)[slot];
        CheckedRecord record;
        record.slot = slot;
        if (static_cast<std::size_t>(slot) <= recordLines.size())
            record.line = recordLines[static_cast<std::size_t>(slot - 1)];
        record.rowText = Cp1250ToUtf8(s.ServerName);
        // The row text is the running number, a space, then the name; with no space, npos + 1
        // wraps to 0 and the name is the whole text.
        const std::size_t numberEnd = s.ServerName.find(' ');
        record.name = Cp1250ToUtf8(std::string_view(s.ServerName).substr(numberEnd + 1));
        record.host = Cp1250ToUtf8(s.ServerHost);
        record.port = Cp1250ToUtf8(s.ServerPort);
        record.link = Cp1250ToUtf8(s.ServerLink);
        // Host and port are also kept as the file's own undecoded bytes.
        record.hostBytes = s.ServerHost;
        record.portBytes = s.ServerPort;
        record.linkKind = ClassifyLink(s.ServerLink);
        check.records.push_back(std::move(record));
    }
    // Stable sorts keep the findings of one line in the order they were added.
    const auto byLine = [](const ListProblem& a, const ListProblem& b) { return a.line < b.line; };
    std::stable_sort(check.faults.begin(), check.faults.end(), byLine);
    std::stable_sort(check.warnings.begin(), check.warnings.end(), byLine);
    return check;
}

} // namespace zorvek
