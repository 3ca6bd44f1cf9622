/*
 * Turns an editable UTF-8 source into a list file, one record per line, encoded in Windows-1250
 * with CR LF line ends. Lines are read one at a time, with a CR before the LF and a leading BOM
 * dropped. Blank lines and lines starting with "#" are skipped, and every other line must hold
 * exactly four ";"-ended fields. Any fault stops the build, so bytes are made only when no line
 * had one; warnings never stop it.
 */
#include "lists/ListSource.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include <QString>

#include "common/Cp1250.h"
#include "common/TextCodec.h"
#include "lists/ListLinks.h"
#include "lists/Utf8Text.h"
#include "query/HostNames.h"
#include "serverlist/ServerListParser.h"

namespace zorvek {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isBlankText(std::string_view text)
{
    for (const char c : text) {
        if (!isBlank(c))
            return false;
    }
    return true;
}

// Writes at least four uppercase hex digits, so 0x1F600 becomes "U+1F600".
std::string codePoint(char32_t cp)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

// A port as a list must give it: digits only, 1..65535.
std::optional<quint16> portOf(std::string_view port)
{
    // An empty field or any non-digit, such as "+80", is rejected here before portNumber sees it.
    if (port.empty() || port.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return portNumber(port);
}

// The characters of a line that Windows-1250 has no byte for, each named once.
void findUnencodable(std::u16string_view text, int line, ListProblems& faults)
{
    std::vector<char32_t> named;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        std::u16string_view unit = text.substr(i, 1);
        // A high surrogate is joined with the unit after it: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600, and both units are tested together.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            unit = text.substr(i, 2);
            ++i;
        }
        // A character counts as having no byte when its Windows-1250 form comes back as "?"; "?"
        // itself is skipped because it also encodes to "?".
        if (cp == u'?' || Utf16ToCp1250(unit) != "?")
            continue;
        if (std::find(named.begin(), named.end(), cp) != named.end())
            continue;
        named.push_back(cp);
        faults.push_back(
            {line, "znak „" +
                       QString::fromUtf16(unit.data(), static_cast<qsizetype>(unit.size())).toStdString() +
                       "“ (" + codePoint(cp) + ") nemá ve Windows-1250 místo"});
    }
}

// A record that passed its line's checks; records are kept until all lines are read, because a
// fault on any line stops the build.
struct Record
{
    int line = 0;
    std::string text; // name;host;port;link; as read (UTF-8)
};

} // namespace

BuiltList BuildListFile(std::string_view source)
{
    BuiltList built;
    std::vector<Record> records;
    std::map<std::string, int> firstLineOf; // "host:port" -> line
    int line = 0;
    std::size_t pos = 0;
    while (pos < source.size()) {
        ++line;
        std::size_t end = source.find('\n', pos);
        if (end == std::string_view::npos)
            end = source.size();
        std::string_view raw = source.substr(pos, end - pos);
        // Moves past the line end. A last line without "\n" puts pos past the end, which ends the
        // loop, and a final "\n" adds no empty line.
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        // A UTF-8 byte order mark is dropped only at the start of the first line.
        if (line == 1 && raw.substr(0, kUtf8Bom.size()) == kUtf8Bom)
            raw.remove_prefix(kUtf8Bom.size());

        std::size_t bad = 0;
        // Decoding runs before the blank and comment tests, so a comment line that is not UTF-8 is
        // still a fault; bad is a 0-based byte index, reported 1-based as the column.
        const std::optional<std::u16string> text = DecodeUtf8(raw, &bad);
        if (!text) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(raw[bad]));
            built.faults.push_back({line, std::string("text není v UTF-8 (bajt ") + byte + " ve sloupci " +
                                              std::to_string(bad + 1) + ")"});
            continue;
        }
        // An empty line counts as blank, so front() is never reached on empty text.
        if (isBlankText(raw) || raw.front() == '#')
            continue;

        // Four fields, each followed by ";"; blanks may follow the last one.
        const RecordFields record = SplitRecordFields(raw, 0);
        const int found = record.found;
        const auto& fields = record.fields;
        const std::size_t at = record.end;
        if (found < 4) {
            built.faults.push_back(
                {line, "záznam nemá čtyři pole zakončená „;“ (název;host;port;odkaz;), má jich " +
                           std::to_string(found)});
            continue;
        }
        // Only blanks may follow the fourth ";", so "a;b;1;c; x" is a fault.
        const std::string_view rest = raw.substr(at);
        if (!isBlankText(rest)) {
            built.faults.push_back({line, "za čtvrtým „;“ následuje ještě „" + std::string(rest) +
                                              "“ (středník v názvu nebo páté pole?)"});
            continue;
        }
        // From here on a line's findings do not end its checks, so one line can gather several
        // faults and warnings.
        findUnencodable(*text, line, built.faults);
        // The browser takes a list that holds the marker of a web server's error page anywhere
        // for that page, and shows none of it.
        if (raw.substr(0, at).find(kErrorPageMarker) != std::string_view::npos)
            built.faults.push_back({line, "obsahuje „" + std::string(kErrorPageMarker) +
                                              "“: prohlížeč by celý seznam vzal za chybovou stránku"});
        const std::string_view host = fields[1];
        const std::string_view port = fields[2];
        const std::string_view link = fields[3];
        const std::optional<quint16> portValue = portOf(port);
        // An empty host is a fault, while a non-empty host that is neither an address nor a name
        // is only a warning.
        if (host.empty())
            built.faults.push_back({line, "prázdný host"});
        else if (std::optional<std::string> warning = HostWarning(host, std::string(host)))
            built.warnings.push_back({line, std::move(*warning)});
        if (!portValue)
            built.faults.push_back({line, "port „" + std::string(port) + "“ není číslo 1 až 65535"});
        if (std::optional<std::string> warning = LinkWarning(link, std::string(link)))
            built.warnings.push_back({line, std::move(*warning)});
        // Duplicates are keyed on the host in small letters and on the port's value, so
        // "Host;028960" and "host;28960" clash.
        if (!host.empty() && portValue) {
            const auto [it, added] = firstLineOf.emplace(SameServerKey(host, *portValue), line);
            if (!added)
                built.warnings.push_back(
                    {line, "stejný host a port jako na řádku " + std::to_string(it->second)});
        }
        Record kept;
        kept.line = line;
        kept.text = raw.substr(0, at);
        records.push_back(std::move(kept));
    }

    // The fault sits on the first record past the limit: 0-based index kMaxListRecords is record
    // number kMaxListRecords + 1.
    if (records.size() > static_cast<std::size_t>(kMaxListRecords)) {
        built.faults.push_back(
            {records[kMaxListRecords].line, "seznam pojme nejvýš " + std::to_string(kMaxListRecords) +
                                                " záznamů, zdroj jich má " + std::to_string(records.size()) +
                                                "; tento je " + std::to_string(kMaxListRecords + 1) + "."});
    }
    // Faults need sorting because the over-limit fault is added after those of later lines;
    // warnings are already in line order.
    const auto byLine = [](const ListProblem& a, const ListProblem& b) { return a.line < b.line; };
    std::stable_sort(built.faults.begin(), built.faults.end(), byLine);
    built.records = static_cast<int>(records.size());
    // Any fault leaves no bytes and a record count of 0, but the warnings are still returned.
    if (!built.faults.empty()) {
        built.records = 0;
        return built;
    }
    // Each kept "name;host;port;link;" text is encoded to Windows-1250 and ended with CR LF, the
    // only line end the file check passes without a finding.
    for (const Record& record : records) {
        built.bytes +=
            ToCp1250(QString::fromUtf8(record.text.data(), static_cast<qsizetype>(record.text.size())));
        built.bytes += "\r\n";
    }
    return built;
}

} // namespace zorvek
