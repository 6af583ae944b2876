#pragma once

#include <QStringList>
#include <QtGlobal>

// The race between the scan and the click: a home is built, scanned and ticked; the disk is
// changed at random before the cleaning runs, and at its last moment through the Trash's
// renames (an object swapped in, a move or a put-back that fails); afterwards nothing outside
// the ticked candidates may have changed (path, object, size, content), no key, mounted volume
// or closed folder may be in the Trash, everything new in the Trash has its info file, and
// every success and every part said to be left in the Trash must be true.
namespace zoradoza::test {

struct RaceOptions
{
    quint32 seed = 1;
    int iterations = 10;
    // Also mount a volume or bind a folder inside a candidate, over a folder on its way or over a
    // folder of the Trash, and build the homes on an ext4 disk with 128-byte inodes (no birth
    // times, numbers reused at once); the caller must be root in a mount namespace of its own.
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
    QString disk; // where the homes were
};

RaceReport runRace(const RaceOptions &options);

// Makes this process's mounts its own, so that what it mounts is seen by nobody else and goes
// with it. False, with the reason in `why`, when it cannot (not root, no namespaces).
bool ownMountNamespace(QString *why);

} // namespace zoradoza::test
