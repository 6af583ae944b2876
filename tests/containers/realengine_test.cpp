#include "app/containers/engine.h"
#include "app/monitor/appactions.h"
#include "app/monitor/monitorloop.h"
#include "app/reading/linux/probe.h"
#include "tests/support/async.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace zoradoza {
namespace {

// A Docker engine of the test's own: its own socket, data, state and pid file under a temporary
// folder, no firewall rules, no bridge, storage as plain copies. Stopped and removed whatever the
// test's outcome.
class Dockerd
{
public:
    Dockerd()
    {
        m_dir.setAutoRemove(false);
        m_docker = QStandardPaths::findExecutable(QStringLiteral("docker"));
    }

    ~Dockerd() { stop(); }

    QString socket() const { return m_dir.filePath(QStringLiteral("docker.sock")); }

    // Why the engine cannot run here, or empty once it answers.
    QString start()
    {
        if (::geteuid() != 0)
            return QStringLiteral("dockerd needs root");
        const QString dockerd = QStandardPaths::findExecutable(QStringLiteral("dockerd"));
        if (dockerd.isEmpty() || m_docker.isEmpty())
            return QStringLiteral("dockerd or docker is not installed (Debian package docker.io)");
        if (!QFile::exists(QStringLiteral("/sys/fs/cgroup")) || QDir(QStringLiteral("/sys/fs/cgroup")).isEmpty())
            return QStringLiteral("no cgroups mounted");
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        m_daemon.setProgram(dockerd);
        m_daemon.setArguments({
            QStringLiteral("--iptables=false"),
            QStringLiteral("--bridge=none"),
            QStringLiteral("--storage-driver=vfs"),
            QStringLiteral("--data-root=") + m_dir.filePath(QStringLiteral("data")),
            QStringLiteral("--exec-root=") + m_dir.filePath(QStringLiteral("exec")),
            QStringLiteral("--pidfile=") + m_dir.filePath(QStringLiteral("docker.pid")),
            QStringLiteral("-H"),
            QStringLiteral("unix://") + socket(),
        });
        m_daemon.setProcessChannelMode(QProcess::MergedChannels);
        m_daemon.start();
        if (!m_daemon.waitForStarted(10000))
            return QStringLiteral("dockerd does not start: ") + m_daemon.errorString();
        const bool up = test::waitUntil(
            [this] { return m_daemon.state() != QProcess::Running || docker({QStringLiteral("version")}).first == 0; },
            60000);
        if (!up || m_daemon.state() != QProcess::Running)
            return QStringLiteral("dockerd cannot run here: ") + QString::fromLocal8Bit(m_daemon.readAll()).right(600);
        return {};
    }

    // Exit status and output of the docker command against this engine.
    std::pair<int, QString> docker(const QStringList &args, int timeoutMs = 60000) const
    {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(m_docker, QStringList{QStringLiteral("-H"), QStringLiteral("unix://") + socket()} + args);
        if (!tool.waitForFinished(timeoutMs)) {
            tool.kill();
            tool.waitForFinished();
            return {-1, QStringLiteral("timed out")};
        }
        return {tool.exitCode(), QString::fromLocal8Bit(tool.readAll()).trimmed()};
    }

    // A one-file image: the static busybox as /bin/busybox, with sh and yes beside it.
    QString importBusybox() const
    {
        const QString root = m_dir.filePath(QStringLiteral("image"));
        QDir().mkpath(root + QStringLiteral("/bin"));
        if (!QFile::copy(QStringLiteral("/bin/busybox"), root + QStringLiteral("/bin/busybox")))
            return QStringLiteral("no /bin/busybox (Debian package busybox-static)");
        QFile::link(QStringLiteral("busybox"), root + QStringLiteral("/bin/sh"));
        QFile::link(QStringLiteral("busybox"), root + QStringLiteral("/bin/yes"));
        const QString tar = m_dir.filePath(QStringLiteral("image.tar"));
        if (QProcess::execute(QStringLiteral("tar"), {QStringLiteral("-C"), root, QStringLiteral("-cf"), tar,
                                                      QStringLiteral(".")})
            != 0)
            return QStringLiteral("tar failed");
        const auto [status, out] = docker({QStringLiteral("import"), tar, QStringLiteral("busybox:local")});
        return status == 0 ? QString() : QStringLiteral("docker import failed: ") + out;
    }

private:
    void stop()
    {
        if (m_daemon.state() == QProcess::Running) {
            docker({QStringLiteral("rm"), QStringLiteral("-f"), QStringLiteral("busy-worker")}, 30000);
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(30000)) {
                m_daemon.kill();
                m_daemon.waitForFinished();
            }
        }
        // Whatever the engine left mounted under its folders goes before the folders do.
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"),
                                                 QStringLiteral("grep -o ' %1[^ ]*' /proc/mounts | sort -r | "
                                                                "xargs -r -n1 umount -l")
                                                     .arg(m_dir.path())});
        m_dir.remove();
    }

    QTemporaryDir m_dir{QStringLiteral("/tmp/zdk-XXXXXX")};
    QString m_docker;
    QProcess m_daemon;
};

TEST(RealEngine, ARunningContainerIsItsOwnGroupAndClosesThroughTheEngine)
{
    Dockerd engine;
    if (const QString why = engine.start(); !why.isEmpty())
        GTEST_SKIP() << "No Docker engine for this test: " << why.toStdString();
    ASSERT_EQ(engine.importBusybox(), QString());
    const auto [runStatus, runOut] = engine.docker({QStringLiteral("run"), QStringLiteral("-d"), QStringLiteral("--name"),
                                                    QStringLiteral("busy-worker"), QStringLiteral("--network"),
                                                    QStringLiteral("none"), QStringLiteral("busybox:local"),
                                                    QStringLiteral("sh"), QStringLiteral("-c"),
                                                    QStringLiteral("yes > /dev/null")});
    ASSERT_EQ(runStatus, 0) << runOut.toStdString();
    const QString id = runOut.split(u'\n').last();

    const auto containers = std::make_shared<ContainerEngine>(
        ContainerEngine::Options{.sockets = {engine.socket()}, .platform = Platform::Linux});
    QTemporaryDir home;
    MonitorLoop loop({.probe = makeLinuxProbe(QStringLiteral("/proc"), home.path(), containers),
                      .history = std::make_shared<HistoryStore>(home.filePath(QStringLiteral("history.json")))});
    QStringList asked;
    AppActions actions({.containers = containers,
                        .confirm = [&asked](QString title, QString text, QString) -> QCoro::Task<bool> {
                            asked = {title, text};
                            co_return true;
                        }},
                       loop);
    QStringList toasts;
    QObject::connect(&actions, &AppActions::toast, &actions, [&toasts](const QString &text) { toasts.append(text); });

    test::await(containers->update());
    ASSERT_EQ(containers->containers().size(), 1);
    test::await(loop.refresh());
    ASSERT_TRUE(loop.reading());
    std::optional<Group> busy;
    for (const Group &group : loop.reading()->groups) {
        if (group.container)
            busy = group;
    }
    ASSERT_TRUE(busy) << "no group stands for the container";
    EXPECT_EQ(busy->name, QStringLiteral("busy-worker"));
    EXPECT_EQ(busy->container->id, id);
    EXPECT_EQ(busy->container->image, QStringLiteral("busybox:local"));
    EXPECT_EQ(busy->container->engine, QStringLiteral("docker"));
    // The shell hands its one command over to yes, which spins.
    EXPECT_GE(busy->count, 1);
    EXPECT_GT(busy->cpu, 0.0);
    // No other group holds the container's processes.
    for (const Group &group : loop.reading()->groups) {
        if (!group.container) {
            for (const qint64 pid : busy->pids)
                EXPECT_FALSE(group.pids.contains(pid)) << group.name.toStdString();
        }
    }

    test::await(actions.close(*busy), 60000);
    EXPECT_EQ(asked.value(0), QStringLiteral("Chiudere busy-worker?"));
    EXPECT_EQ(toasts.value(0), QStringLiteral("Chiudo busy-worker…"));
    EXPECT_EQ(toasts.value(1).left(24), QStringLiteral("busy-worker chiuso: circ"));
    // The engine itself stopped it: it knows the container as exited, not vanished.
    EXPECT_EQ(engine.docker({QStringLiteral("inspect"), QStringLiteral("-f"), QStringLiteral("{{.State.Status}}"),
                             QStringLiteral("busy-worker")}).second,
              QStringLiteral("exited"));
}

} // namespace
} // namespace zoradoza
