#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvek {

// The master servers' side of the Quake 3 protocol that the five games speak: the request
// for a game's servers and the datagrams of the answer. Plain functions over bytes.

// An IPv4 address and port as the master sends them (host byte order here).
struct ServerAddress
{
    std::uint32_t ip = 0;
    std::uint16_t port = 0;

    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
    friend auto operator<=>(const ServerAddress&, const ServerAddress&) = default;
};

std::string AddressText(const ServerAddress& address); // "1.2.3.4"

// An entry that names no host a query could reach: 0.0.0.0/8, the broadcast address,
// multicast and reserved addresses, port 0.
bool IsQueryableAddress(const ServerAddress& address);

// Four 0xFF bytes and "getservers <protocol> full empty".
std::string MasterRequest(int protocol);

struct MasterDatagram
{
    enum class End {
        None, // no end marker: more may come, or the master never says
        Eot,  // "\EOT": more datagrams follow
        Eof,  // "\EOF": the last datagram of the answer
    };
    std::vector<ServerAddress> entries; // in the datagram's order, none dropped
    End end = End::None;
    bool malformed = false; // bytes that are neither an entry nor an end marker (the rest is passed over)
};

// One datagram of a master's answer: four 0xFF bytes, "getserversResponse", perhaps a line
// feed and zero bytes, then entries of seven bytes ("\", four address bytes, two port bytes,
// network order), the last followed by "\EOT" or "\EOF" (perhaps with zero bytes after it).
// Entries are read as fixed records, so an address or port holding "\" or spelling "EOT" is
// an entry; a marker counts only at the datagram's end. Nothing when the datagram is no
// answer at all.
std::optional<MasterDatagram> ReadMasterDatagram(std::string_view datagram);

// A game's master servers and protocol numbers, as built in.
struct MasterDefaults
{
    std::vector<std::string> masters; // "host:port"
    std::vector<int> protocols;
    std::uint16_t defaultPort = 0; // for --master HOST without a port; 0: none known
};

// The defaults of game index 1..5; empty lists where none is known (CoD:WaW).
MasterDefaults GameMasters(int game);

// "host[:port]" -> host and port (the default port when the text has none). Nothing when the
// port is not 1..65535 or the host is empty.
std::optional<std::pair<std::string, std::uint16_t>> SplitHostPort(std::string_view text,
                                                                   std::uint16_t defaultPort);

} // namespace zorvek
