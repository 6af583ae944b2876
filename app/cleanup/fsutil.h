#pragma once

#include "app/platform/error.h"

#include <QString>
#include <QStringList>

#include <optional>

// Small POSIX file-system helpers shared by the pattern expansion and the project walks.
namespace zoradoza::cleanup::fs {

enum class Type { None, Directory, Link, Other };

// The system refused to show a folder for lack of permission (on macOS, the user denied the app
// access to it): what it holds is unknown, which is not the same as a failure.
class AccessDenied : public Error
{
public:
    explicit AccessDenied(QString folder);
    const QString &folder() const { return m_folder; }

private:
    QString m_folder;
};

// The object's type without following a final symbolic link; None when nothing is there.
// Throws Error with the message `failure` when the check fails for another reason, or
// AccessDenied when a folder on the way may not be searched.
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
// must never point at an object other than the one found; `leftOut`, when given, receives them
// as text (the bad bytes shown as U+FFFD). None when the folder cannot be opened or read;
// `error` then holds the system's reason and `errorNumber` its number.
std::optional<QList<Listed>> list(const QString &folder, QString *error = nullptr, int *errorNumber = nullptr,
                                  QStringList *leftOut = nullptr);

} // namespace zoradoza::cleanup::fs

namespace zoradoza::cleanup::fs {

// Modification time in seconds since the epoch of the object at `path`, symbolic links not
// followed; none when it cannot be read.
std::optional<qint64> modifiedAt(const QString &path);

} // namespace zoradoza::cleanup::fs
