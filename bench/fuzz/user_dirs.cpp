// The text of "user-dirs.dirs", read for every folder and for the download folder alone.
#include "app/platform/places.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = zoradoza::fuzz::text(data, size);
    const QString home = QStringLiteral("/home/user");
    zoradoza::parseUserDirs(text, home);
    return 0;
}
