#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zoradoza::test {

// Runs a command-line tool and gives its exit code (-1 when it did not start or end normally);
// `output`, when given, receives what it printed.
int runTool(const QString &tool, const QStringList &args, QString *output = nullptr);

// A small ext4 disk made with 128-byte inodes, as older and small installs have: no birth time
// is kept, timestamps are whole seconds, and a removed object's number is given to the next
// new one at once. Loop-mounted on a temporary folder, which needs root and, so that nobody else
// sees it, a mount namespace of the caller's own; unmounted when it goes.
class OldDisk
{
public:
    explicit OldDisk(qint64 bytes = 16 * 1024 * 1024);
    ~OldDisk();
    OldDisk(const OldDisk &) = delete;
    OldDisk &operator=(const OldDisk &) = delete;

    // Where it is mounted.
    const QString &mountPoint() const { return m_mountPoint; }
    // Why it could not be made; empty when it is mounted.
    const QString &failure() const { return m_failure; }

private:
    QTemporaryDir m_dir;
    QString m_mountPoint;
    QString m_failure;
};

} // namespace zoradoza::test
