// The text of `ps -axo pid=,ppid=,%cpu=,etime=,args=`: processes or an Error, nothing else. Read
// twice with one memory, as consecutive readings are, so the remembered command lines are used too.
#include "app/platform/error.h"
#include "app/reading/parsers/parsers.h"
#include "app/reading/commandlinecache.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = zoradoza::fuzz::text(data, size);
    zoradoza::CommandLineCache memory;
    try {
        zoradoza::parsePs(text, memory);
        zoradoza::parsePs(text, memory);
    } catch (const zoradoza::Error &) {
    }
    return 0;
}
