#pragma once

#include "app/platform/fileat.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zoradoza::cleanup {

// The objects a path led to when the scan found it: the home folder, each folder below it and
// the item itself, in that order; and when the item itself last changed. Which fields name an
// object on each system is said at FileId.
struct IdChain
{
    QList<FileId> objects;
    // FileStat::changed of the item: a folder that gained or lost a name, or any item whose
    // status changed since the scan, is not the one the user saw.
    qint64 itemChanged = 0;
};

// Follows `path` (strictly inside `home`) from the home folder one name at a time, never
// through a link and never into another device or mount, and records what it met. None when
// that is not possible: the path is outside the home, a name on the way is "." or "..", or a
// folder on the way is a link, missing, or mounted on.
std::optional<IdChain> recordChain(const QString &home, const QString &path);

// An item reached again as the scan saw it: its folder, held open, and its name there.
struct Reached
{
    Fd parent;
    QByteArray name;
    FileStat item;
};

// Walks `path` again from the home folder as recordChain did and compares every object with
// `chain`. Throws Error with the reason, for the user, at the first difference: a folder on
// the way replaced by a link, renamed, removed or mounted on, another item in its place (a new
// one under a reused number included), or the item changed since the scan.
Reached reach(const QString &home, const QString &path, const IdChain &chain);

} // namespace zoradoza::cleanup
