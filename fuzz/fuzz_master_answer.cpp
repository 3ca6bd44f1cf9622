// The master answer reader on any datagram a master (or anyone) may send: entries are whole
// seven-byte records of the datagram, a marker only ends one, and an answer written the way
// masters write theirs reads back entry for entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzCheck.h"
#include "lists/MasterProtocol.h"

namespace {

using namespace zorvek;

const std::string kHead = std::string("\xFF\xFF\xFF\xFF") + "getserversResponse";

void checkAnyDatagram(std::string_view datagram)
{
    const std::optional<MasterDatagram> read = ReadMasterDatagram(datagram);
    if (datagram.substr(0, kHead.size()) != kHead) {
        FUZZ_CHECK(!read);
        return;
    }
    FUZZ_CHECK(read.has_value());
    // Every entry takes seven bytes after the head.
    FUZZ_CHECK(read->entries.size() * 7 <= datagram.size() - kHead.size());
    for (const ServerAddress& entry : read->entries)
        FUZZ_CHECK(AddressText(entry).size() <= 15);
}

void checkWellFormed(FuzzedDataProvider& input)
{
    std::string datagram = kHead;
    if (input.ConsumeBool())
        datagram += std::string("\n\0", 2);
    std::vector<ServerAddress> written;
    const int count = input.ConsumeIntegralInRange(0, 40);
    for (int i = 0; i < count; ++i) {
        ServerAddress entry{input.ConsumeIntegral<std::uint32_t>(), input.ConsumeIntegral<std::uint16_t>()};
        written.push_back(entry);
        datagram += '\\';
        for (int shift = 24; shift >= 0; shift -= 8)
            datagram += static_cast<char>((entry.ip >> shift) & 0xFF);
        datagram += static_cast<char>(entry.port >> 8);
        datagram += static_cast<char>(entry.port & 0xFF);
    }
    const int ending = input.ConsumeIntegralInRange(0, 2);
    if (ending == 1)
        datagram += "\\EOT" + std::string(input.ConsumeIntegralInRange(0, 4), '\0');
    else if (ending == 2)
        datagram += "\\EOF";

    const std::optional<MasterDatagram> read = ReadMasterDatagram(datagram);
    FUZZ_CHECK(read.has_value());
    FUZZ_CHECK(!read->malformed);
    // A last entry "\EOT" or "\EOF" with port 0 and nothing after it is a marker with its
    // padding (it names no host either way). Every other entry reads back as written.
    std::vector<ServerAddress> expected = written;
    MasterDatagram::End end = ending == 0   ? MasterDatagram::End::None
                              : ending == 1 ? MasterDatagram::End::Eot
                                            : MasterDatagram::End::Eof;
    if (ending == 0 && !expected.empty() && expected.back().port == 0 &&
        (expected.back().ip == 0x454F5400u || expected.back().ip == 0x454F4600u)) {
        end = expected.back().ip == 0x454F5400u ? MasterDatagram::End::Eot : MasterDatagram::End::Eof;
        expected.pop_back();
    }
    FUZZ_CHECK(read->entries == expected);
    FUZZ_CHECK(read->end == end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkAnyDatagram(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider input(data, size);
    checkWellFormed(input);
    return 0;
}
