// The list source reader on any bytes an operator's editor may save: a source with a fault
// writes nothing; a list written from a good one is what the browser reads record for record,
// and the check of that list finds no fault in it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "lists/ListFileCheck.h"
#include "lists/ListSource.h"
#include "serverlist/ServerListParser.h"
#include "serverlist/ServerTable.h"

namespace {

using namespace zorvek;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    const BuiltList built = BuildListFile(source);
    if (!built.faults.empty()) {
        FUZZ_CHECK(built.bytes.empty());
        return 0;
    }
    FUZZ_CHECK(built.records <= kMaxListRecords);
    FUZZ_CHECK(built.bytes.empty() || built.bytes.ends_with("\r\n"));

    auto table = std::make_unique<ServerTable>();
    ParseServerList(built.bytes, "000", *table);
    FUZZ_CHECK(table->ServerCount == built.records);
    for (int slot = 1; slot <= table->ServerCount; ++slot) {
        FUZZ_CHECK(!(*table)[slot].ServerHost.empty());
        FUZZ_CHECK((*table)[slot].ServerLink.find('\n') == std::string::npos);
    }
    const ListCheck check = CheckListFile(built.bytes, "000");
    FUZZ_CHECK(check.records.size() == static_cast<std::size_t>(built.records));
    // Only an empty list is a fault of its own: the browser takes it for a failed download.
    FUZZ_CHECK(check.faults.size() == (built.records == 0 ? 1u : 0u));
    return 0;
}
