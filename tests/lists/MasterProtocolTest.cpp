// The master protocol: the request's bytes and the answer datagrams read as fixed entries.
#include <gtest/gtest.h>

#include <string>

#include "lists/MasterProtocol.h"

namespace zorvek {
namespace {

// Every answer datagram in the cases starts with this head: the four 0xFF bytes and the command
// name, with nothing between them. ReadMasterDatagram reads nothing without it, as
// DatagramsThatAreNoAnswerAreNotRead checks.
const std::string kHead = std::string("\xFF\xFF\xFF\xFF") + "getserversResponse";

// Builds one seven-byte entry as an answer carries it: a backslash, the four address bytes with
// the highest first, then the two port bytes with the highest first. Example: entry(0x01020304,
// 28960) gives "\" 01 02 03 04 71 20, because 28960 is 0x7120.
std::string entry(std::uint32_t ip, std::uint16_t port)
{
    std::string bytes = "\\";
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((ip >> shift) & 0xFF);
    bytes += static_cast<char>(port >> 8);
    bytes += static_cast<char>(port & 0xFF);
    return bytes;
}

// The request is the four-byte prefix, "getservers", the protocol number in decimal, then the
// fixed words "full empty". Only the number changes between the two calls.
TEST(MasterProtocol, RequestAsksForAllServersOfAProtocol)
{
    EXPECT_EQ(MasterRequest(6), std::string("\xFF\xFF\xFF\xFFgetservers 6 full empty"));
    EXPECT_EQ(MasterRequest(118), std::string("\xFF\xFF\xFF\xFFgetservers 118 full empty"));
}

// One case for the parametrised test: the bytes fed to ReadMasterDatagram, and the entries,
// closing marker and malformed flag it must report for them.
struct DatagramCase
{
    const char* name;
    std::string datagram;
    std::vector<ServerAddress> entries;
    MasterDatagram::End end;
    // True in the cases whose bytes after the last whole entry are neither an entry nor a marker,
    // such as a cut entry or plain text. The entries before those bytes are still reported.
    bool malformed;
};

class AnswerDatagram : public testing::TestWithParam<DatagramCase>
{
};

// Every case must be read, the malformed ones too, so a bad tail never throws away the good
// entries before it.
TEST_P(AnswerDatagram, IsReadAsFixedEntries)
{
    const std::optional<MasterDatagram> read = ReadMasterDatagram(GetParam().datagram);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->entries, GetParam().entries);
    EXPECT_EQ(read->end, GetParam().end);
    EXPECT_EQ(read->malformed, GetParam().malformed);
}

constexpr std::uint32_t kA = 0x01020304; // 1.2.3.4
// Every byte is 0x5C, the backslash that opens entries and markers. An entry made only of
// backslashes must still be read as one entry.
constexpr std::uint32_t kBackslashes = 0x5C5C5C5C;
constexpr std::uint32_t kSpellsEot = 0x454F545C; // "EOT\"
using End = MasterDatagram::End;

// The cases require a marker to count only where an entry could begin, and only when nothing or
// just zero bytes follow it. Otherwise the same bytes are an entry. Example from
// MarkerInTheMiddleIsAnEntry: "\EOF" followed by 01 02 03 reads as the address 'E','O','F',0x01 =
// 0x454F4601 and the port 0x0203. The final "\EOF", with nothing after it, closes the answer. The
// line feed and zero byte right after the command are skipped.
INSTANTIATE_TEST_SUITE_P(
    Datagrams, AnswerDatagram,
    testing::Values(
        DatagramCase{"EntriesThenEof",
                     kHead + entry(kA, 28960) + entry(kA + 1, 28961) + "\\EOF",
                     {{kA, 28960}, {kA + 1, 28961}},
                     End::Eof,
                     false},
        DatagramCase{"EntriesThenEot", kHead + entry(kA, 28960) + "\\EOT", {{kA, 28960}}, End::Eot, false},
        DatagramCase{"LineFeedAndZeroAfterTheCommand",
                     kHead + std::string("\n\0", 2) + entry(kA, 1) + "\\EOF",
                     {{kA, 1}},
                     End::Eof,
                     false},
        DatagramCase{"EotFollowedByZeros",
                     kHead + entry(kA, 1) + "\\EOT" + std::string(5, '\0'),
                     {{kA, 1}},
                     End::Eot,
                     false},
        DatagramCase{"NoMarker", kHead + entry(kA, 1) + entry(kA, 2), {{kA, 1}, {kA, 2}}, End::None, false},
        DatagramCase{"EmptyAnswer", kHead + "\\EOF", {}, End::Eof, false},
        DatagramCase{"AddressAndPortOfBackslashes",
                     kHead + entry(kBackslashes, 0x5C5C) + "\\EOF",
                     {{kBackslashes, 0x5C5C}},
                     End::Eof,
                     false},
        // "\EOT\x5C" + port: an entry whose address spells the marker is no marker.
        DatagramCase{"AddressSpellingEot",
                     kHead + entry(kSpellsEot, 0x454F) + entry(kA, 2) + "\\EOF",
                     {{kSpellsEot, 0x454F}, {kA, 2}},
                     End::Eof,
                     false},
        DatagramCase{"PortSpellingEof", kHead + entry(kA, 0x5C45) + "\\EOF", {{kA, 0x5C45}}, End::Eof, false},
        DatagramCase{"MarkerInTheMiddleIsAnEntry",
                     kHead + "\\EOF" + std::string("\x01\x02\x03", 3) + "\\EOF",
                     {{0x454F4601, 0x0203}},
                     End::Eof,
                     false},
        DatagramCase{"CutEntry", kHead + entry(kA, 1) + "\\\x01\x02", {{kA, 1}}, End::None, true},
        DatagramCase{
            "GarbageInsteadOfAnEntry", kHead + entry(kA, 1) + "hello world", {{kA, 1}}, End::None, true}),
    [](const testing::TestParamInfo<DatagramCase>& info) { return std::string(info.param.name); });

// Each input lacks the full head: empty input, no 0xFF prefix, another command, or a prefix cut to
// three bytes. These give no datagram at all, not an empty one.
TEST(MasterProtocol, DatagramsThatAreNoAnswerAreNotRead)
{
    EXPECT_FALSE(ReadMasterDatagram(""));
    EXPECT_FALSE(ReadMasterDatagram("getserversResponse\\EOF"));
    EXPECT_FALSE(ReadMasterDatagram("\xFF\xFF\xFF\xFFstatusResponse\n\\a\\b"));
    EXPECT_FALSE(ReadMasterDatagram("\xFF\xFF\xFF"));
}

TEST(MasterProtocol, OnlyAddressesOfHostsCanBeQueried)
{
    EXPECT_TRUE(IsQueryableAddress({0x7F000001, 28960}));
    EXPECT_TRUE(IsQueryableAddress({0x01020304, 1}));
    EXPECT_FALSE(IsQueryableAddress({0, 28960}));          // 0.0.0.0
    EXPECT_FALSE(IsQueryableAddress({0x00FFFFFF, 28960})); // 0.255.255.255
    EXPECT_FALSE(IsQueryableAddress({0xFFFFFFFF, 28960})); // broadcast
    EXPECT_FALSE(IsQueryableAddress({0xE0000001, 28960})); // multicast
    EXPECT_FALSE(IsQueryableAddress({0x01020304, 0}));
    EXPECT_EQ(AddressText({0x7F00005C, 1}), "127.0.0.92");
}

// SplitHostPort takes the port after the colon, or the given default when there is no colon. A
// default of 0 means no port is known. Port 0, a port above 65535, a port that is not a number, or
// an empty host gives nullopt.
TEST(MasterProtocol, HostAndPortOfAMasterArgument)
{
    using Split = std::optional<std::pair<std::string, std::uint16_t>>;
    EXPECT_EQ(SplitHostPort("127.0.0.1:20810", 0), Split(std::make_pair(std::string("127.0.0.1"), 20810)));
    EXPECT_EQ(SplitHostPort("master.example", 20710),
              Split(std::make_pair(std::string("master.example"), 20710)));
    EXPECT_EQ(SplitHostPort("master.example", 0), std::nullopt); // no port known
    EXPECT_EQ(SplitHostPort("m:0", 1), std::nullopt);
    EXPECT_EQ(SplitHostPort("m:65536", 1), std::nullopt);
    EXPECT_EQ(SplitHostPort("m:x", 1), std::nullopt);
    EXPECT_EQ(SplitHostPort(":20810", 1), std::nullopt);
}

// GameMasters is keyed by game number. Game 1 has no masters. Each game lists its master hosts
// with their ports, the protocol numbers to ask for, and a default port.
TEST(MasterProtocol, EveryGameButWorldAtWarHasItsMasters)
{
    EXPECT_TRUE(GameMasters(1).masters.empty());
    EXPECT_EQ(GameMasters(2).masters, std::vector<std::string>{"cod4master.activision.com:20810"});
    EXPECT_EQ(GameMasters(2).protocols, (std::vector<int>{6, 7}));
    EXPECT_EQ(GameMasters(5).protocols, (std::vector<int>{115, 117, 118}));
    EXPECT_EQ(GameMasters(4).protocols, (std::vector<int>{1, 2, 4, 5, 6}));
    EXPECT_EQ(GameMasters(3).defaultPort, 20610);
}

} // namespace
} // namespace zorvek
