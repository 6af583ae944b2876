#include "host/singleinstance.h"

#include "app/platform/error.h"
#include "tests/host/program.h"
#include "tests/support/async.h"
#include "tests/support/files.h"
#include "tests/support/otheruser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace zoradoza {
namespace {

struct FolderCase
{
    QString runtimeDir;
    uint userId;
    QString expected;
};

TEST(SingleInstanceFolder, IsPrivateToTheUser)
{
    const FolderCase cases[] = {
        {.runtimeDir = QStringLiteral("/run/user/1000"), .userId = 1000, .expected = QStringLiteral("/run/user/1000/zoradoza")},
        {.runtimeDir = QString(), .userId = 1000, .expected = QStringLiteral("/tmp/zoradoza-1000")},
        // A relative runtime folder is invalid and ignored.
        {.runtimeDir = QStringLiteral("run/user/7"), .userId = 7, .expected = QStringLiteral("/tmp/zoradoza-7")},
    };
    for (const FolderCase &row : cases)
        EXPECT_EQ(singleInstanceFolder(row.runtimeDir, QStringLiteral("/tmp"), row.userId), row.expected);
}

struct SingleInstanceTest : ::testing::Test
{
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("zoradoza"));
    QString name = folder + QStringLiteral("/zoradoza.socket");
};

TEST_F(SingleInstanceTest, ASecondLaunchAsksTheFirstForItsWindow)
{
    SingleInstance first(folder);
    ASSERT_TRUE(first.claim());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);

    SingleInstance second(folder);
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(test::waitUntil([&] { return activated.count() == 1; }));

    SingleInstance third(folder);
    EXPECT_FALSE(third.claim());
    EXPECT_TRUE(test::waitUntil([&] { return activated.count() == 2; }));
}

TEST_F(SingleInstanceTest, ASocketLeftByAProcessThatIsGoneIsTakenOver)
{
    // What a killed instance leaves behind: a bound socket file that nobody listens on.
    ASSERT_TRUE(QDir().mkpath(folder));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray path = name.toLocal8Bit();
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(name));

    SingleInstance instance(folder);
    EXPECT_TRUE(instance.claim());
    QSignalSpy activated(&instance, &SingleInstance::activationRequested);
    SingleInstance later(folder);
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(test::waitUntil([&] { return activated.count() == 1; }));
}

TEST_F(SingleInstanceTest, TheNextLaunchAfterTheFirstEndedRunsOnItsOwn)
{
    {
        SingleInstance first(folder);
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(folder);
    EXPECT_TRUE(next.claim());
}

TEST_F(SingleInstanceTest, AnUnusableFolderIsAnError)
{
    SingleInstance instance(dir.filePath(QStringLiteral("missing/folder/zoradoza")));
    EXPECT_THROW(instance.claim(), Error);
}

TEST_F(SingleInstanceTest, TheFolderIsClosedToOtherUsers)
{
    SingleInstance fresh(folder);
    ASSERT_TRUE(fresh.claim());
    EXPECT_EQ(test::permissionBits(folder), 0700u);

    // A folder of the user's own left open by an earlier run is closed.
    const QString older = dir.filePath(QStringLiteral("older"));
    ASSERT_TRUE(QDir().mkpath(older));
    ASSERT_EQ(::chmod(QFile::encodeName(older).constData(), 0755), 0);
    SingleInstance reopened(older);
    ASSERT_TRUE(reopened.claim());
    EXPECT_EQ(test::permissionBits(older), 0700u);
}

TEST_F(SingleInstanceTest, AFolderThatIsALinkIsRefused)
{
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    SingleInstance instance(folder);
    EXPECT_THROW(instance.claim(), Error);
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/zoradoza.socket")));
}

// Another user's process listening on `paths`, started through setpriv; empty when it does not
// come up.
struct Stranger
{
    QProcess process;

    bool listen(const QStringList &paths)
    {
        const QStringList command = test::asUser(test::strangerId, QStringLiteral(ZORADOZA_HOSTILE_LISTENER), paths);
        process.start(command.first(), command.mid(1));
        return process.waitForReadyRead(10000) && process.readLine() == "listening\n";
    }

    // Everything that reached it since it listened.
    QByteArray received()
    {
        process.kill();
        process.waitForFinished();
        return process.readAllStandardOutput();
    }
};

TEST_F(SingleInstanceTest, AFolderAnotherUserMadeFirstIsRefusedAndToldNothing)
{
    if (const auto reason = test::cannotPlayOtherUsers())
        GTEST_SKIP() << reason->toStdString();
    // The shared temporary folder, where anyone may make the folder a launch will look in.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    Stranger stranger;
    ASSERT_TRUE(stranger.listen({name})) << stranger.process.readAllStandardError().toStdString();

    SingleInstance instance(folder);
    EXPECT_THROW(instance.claim(), Error);
    EXPECT_EQ(stranger.received(), QByteArray());
}

TEST_F(SingleInstanceTest, AListenerOfAnotherUserIsNeverHandedTheLaunch)
{
    if (const auto reason = test::cannotPlayOtherUsers())
        GTEST_SKIP() << reason->toStdString();
    // The user's own folder, once left open: another user listens at the instance's name.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    Stranger stranger;
    ASSERT_TRUE(stranger.listen({name})) << stranger.process.readAllStandardError().toStdString();

    SingleInstance instance(folder);
    EXPECT_TRUE(instance.claim()) << "the launch runs and listens itself";
    QSignalSpy activated(&instance, &SingleInstance::activationRequested);
    SingleInstance later(folder);
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(test::waitUntil([&] { return activated.count() == 1; }));
    EXPECT_FALSE(stranger.received().contains("show"));
}

// The program as a user runs it without a runtime folder (no XDG_RUNTIME_DIR, as over su or in
// a container), while another user has made every place in the shared temporary folder where
// it could look for its running window first.
TEST(SingleInstanceProgram, AnotherUserCannotKeepTheWindowFromOpening)
{
    if (const auto reason = test::cannotPlayOtherUsers())
        GTEST_SKIP() << reason->toStdString();
    QTemporaryDir shared;
    QTemporaryDir home;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(home.path()).constData(), test::userId, test::userId), 0);
    const QString id = QString::number(test::userId);
    Stranger stranger;
    ASSERT_TRUE(stranger.listen({shared.filePath(QStringLiteral("zoradoza-") + id + QStringLiteral(".socket")),
                                 shared.filePath(QStringLiteral("zoradoza-") + id + QStringLiteral("/zoradoza.socket"))}))
        << stranger.process.readAllStandardError().toStdString();

    QProcessEnvironment environment = test::programEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("TMPDIR"), shared.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    const QStringList command = test::asUser(test::userId, QStringLiteral(ZORADOZA_BINARY));
    program.start(command.first(), command.mid(1));
    // The launch says why a later one will not find it, and goes on with its window.
    QByteArray err;
    const auto told = [&err] {
        const qsizetype line = err.indexOf("Zoradoza: ");
        return line >= 0 && err.indexOf('\n', line) >= 0;
    };
    EXPECT_TRUE(test::waitUntil(
        [&] {
            err += program.readAllStandardError();
            return told() || program.state() == QProcess::NotRunning;
        },
        30000));
    EXPECT_TRUE(told()) << err.toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << "the launch ended instead of opening its window: " << err.toStdString();
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(30000));
    EXPECT_FALSE(stranger.received().contains("show"));
}

} // namespace
} // namespace zoradoza
