// Cost of a native Linux reading with the container engine looked for but absent, against the
// same reading without it. Prints "ratio with/without engine: X"; the goal is 1.00 (nothing
// slower), within the noise of the machine.

#include "app/containers/engine.h"
#include "app/reading/assembly.h"
#include "app/reading/linux/procreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zoradoza;

namespace {

constexpr int rounds = 15;
constexpr int readsPerRound = 20;

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // No engine: every place an engine could listen is missing.
    ContainerEngine engine({.sockets = {dir.filePath(QStringLiteral("docker.sock")),
                                        dir.filePath(QStringLiteral("podman/podman.sock"))},
                            .platform = Platform::Linux});

    ProcReader without(QStringLiteral("/proc"), QDir::homePath());
    ProcReader with(QStringLiteral("/proc"), QDir::homePath());
    CommandLineCache memoryWithout;
    CommandLineCache memoryWith;
    for (int i = 0; i < 2; ++i) {
        assembleReading(without.read(), memoryWithout);
        assembleReading(with.read(), memoryWith, &engine);
    }

    // The two alternate round by round, so a busy moment of the machine weighs on both alike.
    std::vector<double> withoutMs;
    std::vector<double> withMs;
    qsizetype procs = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < readsPerRound; ++i)
            procs = assembleReading(without.read(), memoryWithout).procs.size();
        withoutMs.push_back(timer.nsecsElapsed() / 1e6 / readsPerRound);
        timer.restart();
        for (int i = 0; i < readsPerRound; ++i)
            assembleReading(with.read(), memoryWith, &engine);
        withMs.push_back(timer.nsecsElapsed() / 1e6 / readsPerRound);
    }
    const double a = medianOf(withoutMs);
    const double b = medianOf(withMs);
    std::printf("reading without engine: %.3f ms, with no engine to be found: %.3f ms (%lld processes, median of %d "
                "rounds of %d)\n",
                a, b, static_cast<long long>(procs), rounds, readsPerRound);
    std::printf("engine look-ups that failed: %d (at most one a minute)\n", engine.failures());
    std::printf("ratio with/without engine: %.3f\n", b / a);
    return 0;
}
