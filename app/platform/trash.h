#pragma once

#include "app/platform/fileat.h"
#include "app/platform/places.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace zoradoza {

// The user's home Trash, for objects that a caller found and checked itself: it names them by
// the folder it holds open and their name there, never by a path that may have changed.
class Trash
{
public:
    virtual ~Trash() = default;
    // Moves `name` of the folder open at `parentFd` into the Trash without replacing anything
    // there, and returns its name in the Trash. `expected` is the object the caller checked:
    // if another one took its place at the last moment, it is put back and nothing is trashed.
    // `path` is where the object was, for restoring it. Throws Error; the object then stays
    // where it was and the Trash holds nothing new.
    virtual QString put(int parentFd, const QByteArray &name, const FileId &expected, const QString &path) = 0;
    // Puts the item `inTrash` back as `name` of the folder open at `parentFd`, where put() took
    // it from, never replacing anything there. False when it cannot.
    virtual bool takeBack(const QString &inTrash, int parentFd, const QByteArray &name) = 0;
};

// The home Trash of `places`, for objects on the device `device`: on Linux the freedesktop
// Trash (its "files" and "info" folders, a .trashinfo per item so the file manager can
// restore it), on macOS the ~/.Trash folder. Each of its folders must be a real folder, not a
// link, owned by the user, writable and on `device`; the missing ones are created 0700, and
// nothing is ever created on another device. `clock` dates the items. Throws Error naming the
// folder at fault.
std::unique_ptr<Trash> openHomeTrash(const Places &places, quint64 device, std::function<QDateTime()> clock);

// The .trashinfo text for an item that was at the absolute `path`, deleted at `when` (local
// time): Path percent-encoded as the freedesktop Trash format asks, so any name can be restored.
QByteArray trashInfo(const QString &path, const QDateTime &when);

} // namespace zoradoza
