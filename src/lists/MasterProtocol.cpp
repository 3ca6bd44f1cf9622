#include "lists/MasterProtocol.h"

namespace zorvek {

namespace {

constexpr std::string_view kOutOfBand = "\xFF\xFF\xFF\xFF";
constexpr std::string_view kAnswerCommand = "getserversResponse";
constexpr std::size_t kEntrySize = 7;

bool onlyZeros(std::string_view bytes)
{
    return bytes.find_first_not_of('\0') == std::string_view::npos;
}

} // namespace

std::string AddressText(const ServerAddress& address)
{
    return std::to_string(address.ip >> 24) + "." + std::to_string((address.ip >> 16) & 0xFF) + "." +
           std::to_string((address.ip >> 8) & 0xFF) + "." + std::to_string(address.ip & 0xFF);
}

bool IsQueryableAddress(const ServerAddress& address)
{
    const std::uint32_t first = address.ip >> 24;
    // "This network" (0/8) and multicast, reserved and broadcast (224 and up) name no server.
    return address.port != 0 && first != 0 && first < 224;
}

std::string MasterRequest(int protocol)
{
    return std::string(kOutOfBand) + "getservers " + std::to_string(protocol) + " full empty";
}

std::optional<MasterDatagram> ReadMasterDatagram(std::string_view datagram)
{
    if (datagram.substr(0, kOutOfBand.size()) != kOutOfBand)
        return std::nullopt;
    datagram.remove_prefix(kOutOfBand.size());
    if (datagram.substr(0, kAnswerCommand.size()) != kAnswerCommand)
        return std::nullopt;
    datagram.remove_prefix(kAnswerCommand.size());

    MasterDatagram answer;
    // Some masters put a line feed and a zero byte between the command and the entries.
    const std::size_t first = datagram.find_first_not_of(std::string_view("\n\r\0", 3));
    std::size_t pos = first == std::string_view::npos ? datagram.size() : first;
    while (pos < datagram.size()) {
        const std::string_view rest = datagram.substr(pos);
        // A marker counts only where nothing but zero bytes follows it.
        if (rest.size() >= 4 && (rest.substr(0, 4) == "\\EOT" || rest.substr(0, 4) == "\\EOF") &&
            onlyZeros(rest.substr(4))) {
            answer.end = rest[3] == 'T' ? MasterDatagram::End::Eot : MasterDatagram::End::Eof;
            return answer;
        }
        if (rest.size() < kEntrySize || rest[0] != '\\') {
            answer.malformed = !onlyZeros(rest);
            return answer;
        }
        const auto byte = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(rest[i]));
        };
        ServerAddress entry;
        entry.ip = (byte(1) << 24) | (byte(2) << 16) | (byte(3) << 8) | byte(4);
        entry.port = static_cast<std::uint16_t>((byte(5) << 8) | byte(6));
        answer.entries.push_back(entry);
        pos += kEntrySize;
    }
    return answer;
}

MasterDefaults GameMasters(int game)
{
    // The masters and protocol numbers that the games' releases speak, per game index
    // (1 CoD:WaW, 2 CoD4, 3 CoD:UO, 4 CoD1, 5 CoD2). No source names the port and the
    // protocol numbers of CoD:WaW's master: it needs --master and --protocol.
    switch (game) {
    case 2:
        return {{"cod4master.activision.com:20810"}, {6, 7}, 20810};
    case 3:
        return {{"coduomaster.activision.com:20610"}, {21, 22}, 20610};
    case 4:
        return {{"codmaster.activision.com:20510"}, {1, 2, 4, 5, 6}, 20510};
    case 5:
        return {{"cod2master.activision.com:20710"}, {115, 117, 118}, 20710};
    default:
        return {};
    }
}

std::optional<std::pair<std::string, std::uint16_t>> SplitHostPort(std::string_view text,
                                                                   std::uint16_t defaultPort)
{
    std::string_view host = text;
    std::uint32_t port = defaultPort;
    if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        host = text.substr(0, colon);
        const std::string_view digits = text.substr(colon + 1);
        if (digits.empty() || digits.size() > 5)
            return std::nullopt;
        port = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            port = port * 10 + static_cast<std::uint32_t>(c - '0');
        }
    }
    if (host.empty() || port < 1 || port > 65535)
        return std::nullopt;
    return std::make_pair(std::string(host), static_cast<std::uint16_t>(port));
}

} // namespace zorvek
