// The simulator tool's JSON answers, one text given as each of them: candidates or an Error.
#include "app/cleanup/tools.h"
#include "app/platform/error.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString json = zoradoza::fuzz::text(data, size);
    const zoradoza::cleanup::Entry entry{.name = QStringLiteral("Simulatori")};
    try {
        zoradoza::cleanup::parseUnavailableSimulators(json, entry, QStringLiteral("/Users/me/Library/Developer/CoreSimulator/Devices"));
    } catch (const zoradoza::Error &) {
    }
    try {
        zoradoza::cleanup::parseUnusedRuntimes(json, json, entry);
    } catch (const zoradoza::Error &) {
    }
    return 0;
}
