// The container engine's JSON answers: the container list, and one container's statistics with
// the processor share between the two samples they hold.
#include "app/containers/engineapi.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray json = zoradoza::fuzz::bytes(data, size);
    zoradoza::parseContainerList(json, QStringLiteral("docker"));
    const auto stats = zoradoza::parseContainerStats(json);
    if (stats && stats->previous)
        zoradoza::cpuShare(*stats->previous, stats->cpu);
    return 0;
}
