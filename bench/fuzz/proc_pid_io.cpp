// /proc/<pid>/io: the bytes a process made the disk read and write.
#include "app/reading/linux/procfs.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    zoradoza::procfs::parseProcIo(zoradoza::fuzz::view(data, size));
    return 0;
}
