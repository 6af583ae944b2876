// An autostart entry's text, and the words of whatever Exec line it holds.
#include "app/startup/autostart.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto entry = zoradoza::parseDesktopEntry(zoradoza::fuzz::text(data, size));
    if (entry) {
        zoradoza::execArguments(entry->exec);
        zoradoza::execProgram(entry->exec);
    }
    return 0;
}
