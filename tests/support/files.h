#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Small helpers that build real trees under a temporary folder.
namespace zoradoza::test {

// Writes `content` to `path`, creating the folders above it.
void writeFile(const QString &path, const QByteArray &content = QByteArray("x"));
// Writes `bytes` bytes of data, so the file really occupies blocks.
void writeBytes(const QString &path, qint64 bytes);
void makeDir(const QString &path);
// Sets the modification time of `path` (links not followed).
void touch(const QString &path, const QDateTime &when);
// Permission bits of `path` (0755...), a final link not followed; 0 when it cannot be read.
uint permissionBits(const QString &path);
// Allocated bytes of one file as the system reports them.
qint64 allocated(const QString &path);
// Runs the system's git in `folder` as a throw-away author; throws when git fails.
void git(const QString &folder, const QStringList &args);

} // namespace zoradoza::test
