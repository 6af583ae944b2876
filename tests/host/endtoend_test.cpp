#include "app/history/history.h"
#include "tests/support/async.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace zoradoza {
namespace {

// The real program on a virtual X server, in a home of its own: it runs, takes readings, and
// on SIGTERM quits cleanly with its history saved.
TEST(Program, QuitsCleanlyOnSigtermAndSavesTheHistory)
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.filePath(QStringLiteral("home"));
    const QString data = root.filePath(QStringLiteral("data"));
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    for (const QString &dir : {home, data, runtime})
        ASSERT_TRUE(QDir().mkpath(dir));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString pidFile = root.filePath(QStringLiteral("pid"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Nothing outside the test: no session bus (and none started for it), no web site.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + root.filePath(QStringLiteral("no-bus")));
    environment.insert(QStringLiteral("ZORADOZA_SITE_URL"), QStringLiteral("http://127.0.0.1:9"));
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The shell writes the program's pid, then becomes the program.
    program.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("sh"), QStringLiteral("-c"),
                            QStringLiteral("echo $$ > \"$0\"; exec \"$1\""), pidFile, QStringLiteral(ZORADOZA_BINARY)});
    ASSERT_TRUE(program.waitForStarted());

    // Long enough for the first readings even in a slow sanitizer build on a busy machine.
    QElapsedTimer running;
    running.start();
    test::waitUntil([&] { return program.state() == QProcess::NotRunning || running.elapsed() >= 8000; }, 30000);
    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended early: " << program.readAllStandardOutput().toStdString();

    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const qint64 programPid = pid.readAll().trimmed().toLongLong();
    ASSERT_GT(programPid, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(programPid), SIGTERM), 0);

    const bool ended = test::waitUntil([&] { return program.state() == QProcess::NotRunning; }, 20000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(ended) << "no exit after SIGTERM";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const History history = loadHistory(data + QStringLiteral("/Zoradoza/history.json"));
    const Series *diskUsed = history.find(QStringLiteral("__disk_used__"));
    ASSERT_NE(diskUsed, nullptr);
    ASSERT_FALSE(diskUsed->isEmpty());
    EXPECT_GT(diskUsed->last()[1], 0);
}

} // namespace
} // namespace zoradoza
