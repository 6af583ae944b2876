#pragma once

#include "app/reading/reading.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>

namespace zoradoza::test {

// A writable copy of the fake /proc tree under tests/fixtures/proc, so a test can let time pass
// and processes come and go between two readings. Clock ticks are 100 a second, pages 4 KiB.
class ProcTree
{
public:
    ProcTree()
        : m_root(m_dir.filePath(QStringLiteral("proc")))
        , m_home(m_dir.filePath(QStringLiteral("home")))
    {
        // Keep the fd links as links: they are what the reader resolves.
        std::filesystem::copy(ZORADOZA_FIXTURES "/proc", m_root.toStdString(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
        QDir().mkpath(m_home);
    }

    const QString &root() const { return m_root; }
    const QString &home() const { return m_home; }

    void write(const QString &relative, const QByteArray &content) const
    {
        const QString path = m_root + u'/' + relative;
        QDir().mkpath(path.section(u'/', 0, -2));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write " + path.toStdString());
        file.write(content);
    }

    void remove(const QString &relative) const
    {
        const std::filesystem::path path = QString(m_root + u'/' + relative).toStdString();
        std::filesystem::remove_all(path);
    }

    // Lets fd `fd` of `pid` point at `target`, such as "socket:[1001]".
    void link(qint64 pid, int fd, const QString &target) const
    {
        const QString dir = m_root + QStringLiteral("/%1/fd").arg(pid);
        QDir().mkpath(dir);
        std::filesystem::create_symlink(target.toStdString(), QStringLiteral("%1/%2").arg(dir).arg(fd).toStdString());
    }

    void setUptime(double seconds) const { write(QStringLiteral("uptime"), QByteArray::number(seconds, 'f', 2) + " 1234.00\n"); }

    // Rewrites fields of /proc/<pid>/stat, numbered as in proc(5): 14 utime, 15 stime,
    // 16 cutime, 22 starttime.
    void setStat(qint64 pid, const std::map<int, qint64> &fields) const
    {
        QFile file(m_root + QStringLiteral("/%1/stat").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("no stat for pid");
        const QByteArray text = file.readAll().trimmed();
        file.close();
        const qsizetype close = text.lastIndexOf(')');
        QList<QByteArray> rest = text.mid(close + 2).split(' ');
        for (const auto &[field, value] : fields)
            rest[field - 3] = QByteArray::number(value);
        write(QStringLiteral("%1/stat").arg(pid), text.left(close + 2) + rest.join(' ') + '\n');
    }

    // Sets the state letter of /proc/<pid>/stat, such as 'Z' for a zombie.
    void setState(qint64 pid, char state) const
    {
        QFile file(m_root + QStringLiteral("/%1/stat").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("no stat for pid");
        QByteArray text = file.readAll();
        file.close();
        text[text.lastIndexOf(')') + 2] = state;
        write(QStringLiteral("%1/stat").arg(pid), text);
    }

    // A new ordinary process with its command line and 1 MiB of private memory.
    void addProcess(qint64 pid, const QByteArray &comm, qint64 ppid, qint64 ticks, qint64 startTime,
                    const QByteArray &cmdline) const
    {
        write(QStringLiteral("%1/stat").arg(pid),
              QByteArray::number(pid) + " (" + comm + ") S " + QByteArray::number(ppid)
                  + " 1 1 0 -1 4194304 10 0 0 0 " + QByteArray::number(ticks) + " 0 0 0 20 0 1 0 "
                  + QByteArray::number(startTime) + " 1000000 100 18446744073709551615 1 1 0 0 0 0\n");
        write(QStringLiteral("%1/cmdline").arg(pid), cmdline);
        write(QStringLiteral("%1/status").arg(pid), "Name:\t" + comm + "\nRssAnon:\t    1024 kB\nVmSwap:\t       0 kB\n");
    }

private:
    QTemporaryDir m_dir;
    QString m_root;
    QString m_home;
};

inline const Proc *findProc(const Reading &reading, qint64 pid)
{
    for (const Proc &proc : reading.procs)
        if (proc.pid == pid)
            return &proc;
    return nullptr;
}

inline const Group *groupOf(const Reading &reading, qint64 pid)
{
    for (const Group &group : reading.groups)
        if (group.pids.contains(pid))
            return &group;
    return nullptr;
}

inline void expectProc(const Proc &actual, const Proc &expected)
{
    SCOPED_TRACE(testing::Message() << "pid " << expected.pid);
    EXPECT_EQ(actual.pid, expected.pid);
    EXPECT_EQ(actual.ppid, expected.ppid);
    EXPECT_DOUBLE_EQ(actual.cpu, expected.cpu);
    EXPECT_EQ(actual.elapsed, expected.elapsed);
    EXPECT_EQ(actual.args, expected.args);
    EXPECT_EQ(actual.mem, expected.mem);
    EXPECT_EQ(actual.started, expected.started);
}

} // namespace zoradoza::test
