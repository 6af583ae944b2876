#pragma once

#include <QStringList>
#include <QtGlobal>

// The race between the scan and the click: a home is built, scanned and ticked; the disk is
// changed at random before the cleaning runs; afterwards nothing outside the ticked candidates
// may have changed (path, object, size, content) and every success reported must be true.
namespace zoradoza::test {

struct RaceOptions
{
    quint32 seed = 1;
    int iterations = 10;
    // Also mount a volume or bind a folder inside a candidate or over a folder on its way; the
    // caller must be root in a mount namespace of its own.
    bool mounts = false;
};

struct RaceReport
{
    int iterations = 0;
    int ticked = 0;
    int cleaned = 0;
    int untouched = 0;
    int changes = 0;
    QStringList failures; // what broke a promise, with the seed and iteration to replay it
};

RaceReport runRace(const RaceOptions &options);

// Makes this process's mounts its own, so that what it mounts is seen by nobody else and goes
// with it. False, with the reason in `why`, when it cannot (not root, no namespaces).
bool ownMountNamespace(QString *why);

} // namespace zoradoza::test
