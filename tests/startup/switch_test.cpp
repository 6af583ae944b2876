#include "app/platform/error.h"
#include "app/startup/inventory.h"
#include "app/startup/sources.h"
#include "app/startup/systemd.h"
#include "tests/startup/fakes.h"
#include "tests/startup/printers.h"
#include "app/platform/toolpaths.h"
#include "tests/support/async.h"
#include "tests/support/files.h"
#include "tests/support/tools.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

using tool::launchctl;
using tool::osascript;
using tool::id;
using tool::systemctl;
using tool::pkexec;

TEST(SafeLabel, OnlyLettersDigitsDotsUnderscoresHyphens)
{
    const std::pair<const char16_t *, bool> cases[] = {
        {u"com.example.agent", true}, {u"homebrew.mxcl.redis", true}, {u"it.example.my_tool-agent", true},
        {u"A", true}, {u"", false}, {u"com.example agent", false}, {u"com/example", false},
        {u"com.example'x", false}, {u"com.example\"x", false}, {u"a;rm -rf ~", false}, {u"a\nb", false},
        {u"com.example$(id)", false}, {u"caffè", false}, {u"a@b", false},
        // "$" alone also matches before a final line break.
        {u"com.example.agent\n", false}, {u"\ncom.example.agent", false},
    };
    for (const auto &[label, safe] : cases)
        EXPECT_EQ(safeLabel(QString::fromUtf16(label)), safe) << QString::fromUtf16(label).toStdString();
    // Unit names also take "@" for instances, and never start like an option.
    EXPECT_TRUE(safeUnitName(u"postgresql@14-main.service"));
    EXPECT_FALSE(safeUnitName(u"--root=/tmp.service"));
    EXPECT_FALSE(safeUnitName(u"a b.service"));
    EXPECT_FALSE(safeUnitName(u"docker.service\n"));
}

TEST(LaunchctlSteps, OnAndOffForAnAgentAndTheDaemonCommandLine)
{
    const StartupItem agent{.label = QStringLiteral("com.example.agent"),
                            .path = QStringLiteral("/Users/ada/Library/LaunchAgents/com.example.agent.plist")};
    EXPECT_EQ(launchctlSteps(QStringLiteral("gui/501"), agent, false),
              (QList<QStringList>{{QStringLiteral("bootout"), QStringLiteral("gui/501/com.example.agent")},
                                  {QStringLiteral("disable"), QStringLiteral("gui/501/com.example.agent")}}));
    EXPECT_EQ(launchctlSteps(QStringLiteral("gui/501"), agent, true),
              (QList<QStringList>{{QStringLiteral("enable"), QStringLiteral("gui/501/com.example.agent")},
                                  {QStringLiteral("bootstrap"), QStringLiteral("gui/501"), agent.path}}));

    const StartupItem daemon{.label = QStringLiteral("com.example.daemon"),
                             .path = QStringLiteral("/Library/LaunchDaemons/com.example.daemon.plist"), .kind = StartupKind::daemon};
    const QString on = privilegedCommandLine(launchctlSteps(QStringLiteral("system"), daemon, true));
    EXPECT_EQ(on, QStringLiteral("/bin/launchctl enable system/com.example.daemon; "
                                 "/bin/launchctl bootstrap system '/Library/LaunchDaemons/com.example.daemon.plist'"));
    EXPECT_EQ(privilegedCommandLine(launchctlSteps(QStringLiteral("system"), daemon, false)),
              QStringLiteral("/bin/launchctl bootout system/com.example.daemon; /bin/launchctl disable system/com.example.daemon"));
    EXPECT_EQ(administratorArguments(QStringLiteral("a \"b\" \\c")).last(), QStringLiteral("a \"b\" \\c"));
}

struct SwitchTest : ::testing::Test
{
    test::ToolRoot root;
    QTemporaryDir home;
    StartupEnv env;

    void SetUp() override
    {
        env.runner = Runner(root.path());
        env.home = home.path();
        env.xdg = {.configHome = home.path() + QStringLiteral("/.config"), .configDirs = {home.path() + QStringLiteral("/etc/xdg")}};
        root.add(id, QStringLiteral("501\n"));
    }

    std::optional<QString> toggle(const StartupItem &item, bool enable)
    {
        return test::await(setStartupEnabled(env, item, enable));
    }

    // A launchctl that fails (status 1, message on standard error) for the given verb only.
    void launchctlFailing(const QString &verb, const QString &message)
    {
        root.addScript(launchctl, QStringLiteral("if [ \"$1\" = %1 ]; then echo '%2' >&2; exit 1; fi\nexit 0\n").arg(verb, message));
    }
};

const StartupItem agent{.label = QStringLiteral("com.example.agent"), .name = QStringLiteral("Agent"),
                        .path = QStringLiteral("/Users/ada/Library/LaunchAgents/com.example.agent.plist")};
const StartupItem daemon{.label = QStringLiteral("com.example.daemon"), .name = QStringLiteral("Daemon"),
                         .path = QStringLiteral("/Library/LaunchDaemons/com.example.daemon.plist"), .kind = StartupKind::daemon};

TEST_F(SwitchTest, AgentOffIgnoresAFailingBootout)
{
    launchctlFailing(QStringLiteral("bootout"), QStringLiteral("Boot-out failed: 3: No such process"));
    EXPECT_EQ(toggle(agent, false), std::nullopt);
    EXPECT_EQ(root.calls(launchctl),
              (QList<QStringList>{{QStringLiteral("bootout"), QStringLiteral("gui/501/com.example.agent")},
                                  {QStringLiteral("disable"), QStringLiteral("gui/501/com.example.agent")}}));
    EXPECT_EQ(root.calls(id), (QList<QStringList>{{QStringLiteral("-u")}}));
}

TEST_F(SwitchTest, AgentOnIgnoresAFailingBootstrap)
{
    launchctlFailing(QStringLiteral("bootstrap"), QStringLiteral("Bootstrap failed: 5: Input/output error"));
    EXPECT_EQ(toggle(agent, true), std::nullopt);
    EXPECT_EQ(root.calls(launchctl),
              (QList<QStringList>{{QStringLiteral("enable"), QStringLiteral("gui/501/com.example.agent")},
                                  {QStringLiteral("bootstrap"), QStringLiteral("gui/501"), agent.path}}));
}

TEST_F(SwitchTest, AFailingEnableOrDisableEndsTheSwitchWithItsMessage)
{
    launchctlFailing(QStringLiteral("enable"), QStringLiteral("  Not privileged to enable service  "));
    EXPECT_EQ(toggle(agent, true), QStringLiteral("Not privileged to enable service"));
    EXPECT_EQ(root.calls(launchctl).size(), 1);

    launchctlFailing(QStringLiteral("disable"), QStringLiteral("Could not disable"));
    EXPECT_EQ(toggle(agent, false), QStringLiteral("Could not disable"));
}

TEST_F(SwitchTest, ADaemonRunsBothStepsBehindOneAdministratorPrompt)
{
    root.add(osascript, {});
    EXPECT_EQ(toggle(daemon, true), std::nullopt);
    EXPECT_EQ(root.calls(osascript),
              (QList<QStringList>{{QStringLiteral("-e"), QStringLiteral("on run argv"), QStringLiteral("-e"),
                                   QStringLiteral("do shell script (item 1 of argv) with administrator privileges"),
                                   QStringLiteral("-e"), QStringLiteral("end run"), QStringLiteral("--"),
                                   QStringLiteral("/bin/launchctl enable system/com.example.daemon; "
                                                  "/bin/launchctl bootstrap system '/Library/LaunchDaemons/com.example.daemon.plist'")}}));
    EXPECT_TRUE(root.calls(launchctl).isEmpty());
    EXPECT_TRUE(root.calls(id).isEmpty());
}

TEST_F(SwitchTest, ACancelledPromptGivesOsascriptsMessage)
{
    root.addScript(osascript, QStringLiteral("echo '0:77: execution error: User canceled. (-128)' >&2\nexit 1\n"));
    EXPECT_EQ(toggle(daemon, false), QStringLiteral("0:77: execution error: User canceled. (-128)"));
}

TEST_F(SwitchTest, AnUnsafeLabelOrPathRunsNothing)
{
    root.add(osascript, {});
    root.add(launchctl, {});
    root.add(systemctl, {});
    root.add(pkexec, {});
    const QString labels[] = {QStringLiteral("com.example agent"), QStringLiteral("com/example"), QStringLiteral("a;b"),
                              QStringLiteral("a'b"), QStringLiteral("a\nb"), QStringLiteral("a\"b")};
    for (const QString &label : labels) {
        for (const StartupKind kind : {StartupKind::agent, StartupKind::daemon}) {
            for (const StartupSource source : {StartupSource::launchd, StartupSource::systemd, StartupSource::autostart}) {
                const StartupItem bad{.label = label, .path = QStringLiteral("/Library/LaunchDaemons/x.plist"), .kind = kind,
                                      .source = source};
                EXPECT_EQ(toggle(bad, false), QStringLiteral("Nome non valido: ") + label);
            }
        }
    }
    StartupItem apostrophe = daemon;
    apostrophe.path = QStringLiteral("/Library/LaunchDaemons/it's.plist");
    EXPECT_EQ(toggle(apostrophe, true), QStringLiteral("Nome non valido: com.example.daemon"));
    apostrophe.kind = StartupKind::agent;
    EXPECT_EQ(toggle(apostrophe, true), QStringLiteral("Nome non valido: com.example.daemon"));

    for (const QString &tool : {osascript, launchctl, systemctl, pkexec, id})
        EXPECT_TRUE(root.calls(tool).isEmpty()) << tool.toStdString();
    EXPECT_TRUE(QDir(env.xdg.configHome).isEmpty());
}

TEST_F(SwitchTest, WithoutAUserIdOrAToolTheSwitchEndsWithoutResult)
{
    root.add(id, QStringLiteral("not a number\n"));
    EXPECT_THROW(toggle(agent, false), Error);
    EXPECT_TRUE(root.calls(launchctl).isEmpty());
    // No osascript at all.
    EXPECT_THROW(toggle(daemon, false), Error);
}

TEST_F(SwitchTest, SystemdUnitsThroughSystemctlAndPkexec)
{
    root.add(systemctl, {});
    root.add(pkexec, {});
    const StartupItem user{.label = QStringLiteral("syncthing.service"), .source = StartupSource::systemd};
    const StartupItem system{.label = QStringLiteral("docker.service"), .kind = StartupKind::daemon, .source = StartupSource::systemd};
    EXPECT_EQ(toggle(user, false), std::nullopt);
    EXPECT_EQ(toggle(user, true), std::nullopt);
    EXPECT_EQ(toggle(system, false), std::nullopt);
    EXPECT_EQ(root.calls(systemctl),
              (QList<QStringList>{{QStringLiteral("--user"), QStringLiteral("disable"), QStringLiteral("--now"), QStringLiteral("syncthing.service")},
                                  {QStringLiteral("--user"), QStringLiteral("enable"), QStringLiteral("--now"), QStringLiteral("syncthing.service")}}));
    EXPECT_EQ(root.calls(pkexec),
              (QList<QStringList>{{systemctl, QStringLiteral("disable"), QStringLiteral("--now"), QStringLiteral("docker.service")}}));

    root.addScript(pkexec, QStringLiteral("echo 'Error executing command as another user: Request dismissed' >&2\nexit 126\n"));
    EXPECT_EQ(toggle(system, true), QStringLiteral("Error executing command as another user: Request dismissed"));
    // A failure that explains nothing is still a failure.
    root.addScript(systemctl, QStringLiteral("exit 1\n"));
    EXPECT_EQ(toggle(user, true), QStringLiteral("systemctl è uscito con 1"));
}

// This machine's places (a temporary stand-in) and a replayed machine under a tool root that
// has an autostart entry of the same name at the same place.
TEST(ReplaySwitch, AnAutostartEntryIsSwitchedInsideTheReplayOnly)
{
    QTemporaryDir machine;
    test::ToolRoot root;
    const StartupPlaces places{
        .home = machine.path(),
        .xdg = {.configHome = machine.path() + QStringLiteral("/.config"), .configDirs = {machine.path() + QStringLiteral("/etc/xdg")}},
        .session = {.desktops = {QStringLiteral("GNOME")}, .searchPath = {QStringLiteral("/usr/bin")}}};
    const QByteArray entry = "[Desktop Entry]\nName=Chat\nExec=/opt/chat/chat\n";
    test::writeFile(machine.path() + QStringLiteral("/etc/xdg/autostart/chat.desktop"), entry);
    test::writeFile(root.path() + machine.path() + QStringLiteral("/etc/xdg/autostart/chat.desktop"), entry);

    // Without a tool root the places are this machine's.
    EXPECT_EQ(startupEnv(Platform::Linux, Runner(), nullptr, places).xdg.configHome, places.xdg.configHome);

    StartupEnv env = startupEnv(Platform::Linux, Runner(root.path()), nullptr, places);
    EXPECT_EQ(env.home, root.path() + machine.path());
    EXPECT_EQ(env.session.root, root.path());
    env.processes = std::make_shared<test::FakeTable>(QList<Proc>{});
    const QList<StartupItem> items = test::await(loadStartup(env));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].path, root.path() + machine.path() + QStringLiteral("/etc/xdg/autostart/chat.desktop"));

    EXPECT_EQ(test::await(setStartupEnabled(env, items[0], false)), std::nullopt);
    QFile replayed(root.path() + machine.path() + QStringLiteral("/.config/autostart/chat.desktop"));
    ASSERT_TRUE(replayed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(replayed.readAll().contains("Hidden=true"));
    // This machine: no user copy, the system's file as it was.
    EXPECT_FALSE(QFileInfo::exists(machine.path() + QStringLiteral("/.config")));
    QFile system(machine.path() + QStringLiteral("/etc/xdg/autostart/chat.desktop"));
    ASSERT_TRUE(system.open(QIODevice::ReadOnly));
    EXPECT_EQ(system.readAll(), entry);
}

} // namespace
