#include "tests/support/olddisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace zoradoza::test {

int runTool(const QString &tool, const QStringList &args, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, args);
    if (!process.waitForStarted() || !process.waitForFinished(60000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

OldDisk::OldDisk(qint64 bytes)
    : m_mountPoint(m_dir.filePath(QStringLiteral("disk")))
{
    const QString image = m_dir.filePath(QStringLiteral("old.img"));
    QFile file(image);
    if (!QDir().mkpath(m_mountPoint) || !file.open(QIODevice::WriteOnly) || !file.resize(bytes)) {
        m_failure = QStringLiteral("cannot make the disk image in ") + m_dir.path();
        return;
    }
    file.close();
    QString said;
    if (runTool(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-I"), QStringLiteral("128"), image},
                &said)
        != 0)
        m_failure = QStringLiteral("mkfs.ext4 -I 128 failed: ") + said;
    else if (runTool(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, m_mountPoint}, &said) != 0)
        m_failure = QStringLiteral("no loop device here: ") + said;
}

OldDisk::~OldDisk()
{
    if (m_failure.isEmpty())
        runTool(QStringLiteral("umount"), {QStringLiteral("--lazy"), m_mountPoint});
}

} // namespace zoradoza::test
