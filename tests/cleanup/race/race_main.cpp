#include "tests/cleanup/race/race.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

// `cleanup_race --seed N --iterations N [--mounts]`: the race between the scan and the click,
// as long as asked. With --mounts it first takes a mount namespace of its own (as root); it
// exits 77 when it cannot. Prints what broke a promise and exits 1 if anything did.
int main(int argc, char **argv)
{
    // Before any thread starts: a process with threads cannot take a mount namespace.
    bool mounts = false;
    for (int i = 1; i < argc; ++i)
        mounts = mounts || QByteArray(argv[i]) == "--mounts";
    QString why;
    if (mounts && !zoradoza::test::ownMountNamespace(&why)) {
        std::fprintf(stderr, "cleanup_race: %s\n", why.toLocal8Bit().constData());
        return 77;
    }
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    zoradoza::test::RaceOptions options{.mounts = mounts};
    if (const qsizetype at = args.indexOf(QStringLiteral("--seed")); at > 0)
        options.seed = args.value(at + 1).toUInt();
    if (const qsizetype at = args.indexOf(QStringLiteral("--iterations")); at > 0)
        options.iterations = args.value(at + 1).toInt();
    const zoradoza::test::RaceReport report = zoradoza::test::runRace(options);
    for (const QString &failure : report.failures)
        std::printf("FAIL %s\n", failure.toLocal8Bit().constData());
    std::printf("%d iterations on %s, %d ticked, %d cleaned, %d untouched, %d changes, %lld failures\n", report.iterations,
                report.disk.toLocal8Bit().constData(), report.ticked, report.cleaned, report.untouched, report.changes,
                static_cast<long long>(report.failures.size()));
    return report.failures.isEmpty() ? 0 : 1;
}
