#pragma once

#include "app/platform/error.h"
#include "app/platform/fileat.h"
#include "app/platform/places.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace zoradoza {

// The renames the Trash makes: an item into it, or an item back where it was.
enum class TrashStep { Move, PutBack };
// Renames `from` of the folder open at `fromDir` to `to` of the folder open at `toDir` without
// replacing anything, as renameNoReplace does, and gives 0 or the error number. Tests put one
// in that changes the disk or fails at a chosen step.
using TrashRename = std::function<int(TrashStep step, int fromDir, const char *from, int toDir, const char *to)>;

// put() moved an object that had taken the checked one's place at the last moment, and could
// not put it back: it stays in the Trash as `inTrash`, restorable (on Linux with its info file).
class LeftInTrash : public Error
{
public:
    LeftInTrash(QString message, QString inTrash);
    const QString &inTrash() const { return m_inTrash; }

private:
    QString m_inTrash;
};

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
    // where it was and the Trash holds nothing new. Throws LeftInTrash when the other object
    // could not be put back.
    virtual QString put(int parentFd, const QByteArray &name, const FileId &expected, const QString &path) = 0;
    // Puts the item `inTrash` back as `name` of the folder open at `parentFd`, where put() took
    // it from, never replacing anything there. False when it cannot: it then stays in the Trash
    // as it was, restorable.
    virtual bool takeBack(const QString &inTrash, int parentFd, const QByteArray &name) = 0;
    // Where the item `inTrash` is, for the user.
    virtual QString whereIs(const QString &inTrash) const = 0;
};

// The home Trash of `places`: on Linux the freedesktop Trash (its "files" and "info" folders, a
// .trashinfo per item so the file manager can restore it), on macOS the ~/.Trash folder. Its
// path is opened one folder at a time from the home folder (from the root when it lies
// outside the home), never through a link; each of its own folders must be a real folder
// owned by the user, writable, and on the home folder's device and mount (on Linux its mount
// id; everywhere, not a mount point). The missing folders are created 0700, only on that
// mount. `clock` dates the items; `rename` moves them (none: renameNoReplace). Throws Error
// naming the folder at fault.
std::unique_ptr<Trash> openHomeTrash(const Places &places, std::function<QDateTime()> clock, TrashRename rename = {});

// The .trashinfo text for an item that was at the absolute `path`, deleted at `when` (local
// time): Path percent-encoded as the freedesktop Trash format asks, so any name can be restored.
QByteArray trashInfo(const QString &path, const QDateTime &when);

// Writes all of `data` to `fd`. None when it did; otherwise what happened, for the user: the
// failing call's own error, and how much of it was written when that was not nothing.
std::optional<QString> writeAll(int fd, const QByteArray &data);

} // namespace zoradoza
