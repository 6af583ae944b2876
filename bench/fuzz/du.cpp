// The text of `du -sk`: one folder's size and the sum of several.
#include "app/history/foldermonitor.h"
#include "app/sysdata/sysdata.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = zoradoza::fuzz::text(data, size);
    zoradoza::parseFolderSize(text);
    zoradoza::parseDuTotal(text);
    return 0;
}
