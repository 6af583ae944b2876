#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Small POSIX file-system helpers shared by the pattern expansion and the project walks.
namespace zoradoza::cleanup::fs {

enum class Type { None, Directory, Link, Other };

// The object's type without following a final symbolic link; None when nothing is there.
// Throws Error with the message `failure` when the check fails for another reason.
Type typeAt(const QString &path, const QString &failure);
// True when a directory is at `path`, symbolic links followed. Throws Error(`failure`) when
// the check fails for a reason other than nothing being there.
bool isDirectory(const QString &path, const QString &failure);
// True when something other than a directory is at `path`, symbolic links followed.
bool isNonDirectory(const QString &path, const QString &failure);

struct Listed
{
    QString name;
    Type type = Type::Other; // without following links
};

// One level of `folder` in the order the system returns it, "." and ".." left out. Names that
// are not valid UTF-8 are left out too: they could not be named back exactly, and an offer
// must never point at an object other than the one found. None when the folder cannot be
// opened or read; `error` then holds the system's reason.
std::optional<QList<Listed>> list(const QString &folder, QString *error = nullptr);

} // namespace zoradoza::cleanup::fs

namespace zoradoza::cleanup::fs {

// Modification time in seconds since the epoch of the object at `path`, symbolic links not
// followed; none when it cannot be read.
std::optional<qint64> modifiedAt(const QString &path);

} // namespace zoradoza::cleanup::fs
