#include "app/platform/error.h"
#include "app/startup/inventory.h"
#include "app/startup/systemd.h"
#include "tests/startup/fakes.h"
#include "tests/startup/printers.h"
#include "app/platform/toolpaths.h"
#include "tests/support/async.h"
#include "tests/support/files.h"
#include "tests/support/tools.h"
#include "tests/support/units.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using namespace zoradoza;

namespace {

using tool::launchctl;
using tool::plutil;
using tool::ps;
using tool::id;
using tool::systemctl;

using test::MiB;

using test::writeFile;

// A recorded Mac: Docker's helper daemon running with a child, a Homebrew redis agent running,
// Zoom's daemon switched off system-wide, and the operating system's own agent.
struct MacLoadTest : ::testing::Test
{
    test::ToolRoot root;
    QTemporaryDir home;
    StartupEnv env;
    std::shared_ptr<test::FakeSampler> sampler =
        std::make_shared<test::FakeSampler>(MemMap{{152, 200 * MiB}, {153, 100 * MiB}, {310, 300 * MiB}});

    QString userAgents() const { return home.path() + QStringLiteral("/Library/LaunchAgents"); }
    QString systemDaemons() const { return root.path() + QStringLiteral("/Library/LaunchDaemons"); }

    void SetUp() override
    {
        env = {.runner = Runner(root.path()), .home = home.path(), .platform = Platform::Mac, .memory = sampler};
        root.add(id, QStringLiteral("501\n"));
        root.addScript(launchctl, QStringLiteral(
            "case \"$1 $2\" in\n"
            "'list ') printf 'PID\\tStatus\\tLabel\\n310\\t0\\thomebrew.mxcl.redis\\n-\\t0\\tcom.apple.mine\\n' ;;\n"
            "'print system') printf 'system = {\\n\\tservices = {\\n\\t\\t      152      -     com.docker.vmnetd\\n\\t\\t        0      -     us.zoom.ZoomDaemon\\n\\t}\\n}\\n' ;;\n"
            "'print-disabled gui/501') printf 'disabled services = {\\n}\\n' ;;\n"
            "'print-disabled system') printf 'disabled services = {\\n\\t\"us.zoom.ZoomDaemon\" => disabled\\n}\\n' ;;\n"
            "esac\n"));
        root.add(ps, QStringLiteral("    1     0   0.0  2-00:00:00 /sbin/launchd\n"
                                    "  152     1   1.0       10:00 /Library/PrivilegedHelperTools/com.docker.vmnetd\n"
                                    "  153   152   2.5       09:00 /Library/PrivilegedHelperTools/com.docker.vmnetd --child\n"
                                    "  310     1   0.4       05:00 /opt/homebrew/bin/redis-server *:6379\n"));
        // The property lists hold their JSON form: the substitute plutil prints its last argument.
        root.addScript(plutil, QStringLiteral("eval last=\\${$#}\ncat \"$last\"\n"));
        writeFile(userAgents() + QStringLiteral("/homebrew.mxcl.redis.plist"),
                  R"({"Label":"homebrew.mxcl.redis","ProgramArguments":["/opt/homebrew/bin/redis-server","/opt/homebrew/etc/redis.conf"]})");
        writeFile(userAgents() + QStringLiteral("/com.apple.mine.plist"), R"({"Label":"com.apple.mine"})");
        writeFile(systemDaemons() + QStringLiteral("/com.docker.vmnetd.plist"),
                  R"({"Label":"com.docker.vmnetd","Program":"/Library/PrivilegedHelperTools/com.docker.vmnetd"})");
        writeFile(systemDaemons() + QStringLiteral("/us.zoom.ZoomDaemon.plist"),
                  R"({"Label":"us.zoom.ZoomDaemon","Program":"/Library/PrivilegedHelperTools/us.zoom.ZoomDaemon"})");
    }

    QList<StartupItem> load() { return test::await(loadStartup(env)); }
};

TEST_F(MacLoadTest, ListsNamesVendorsUsageAndOrder)
{
    const QList<StartupItem> items = load();
    const QList<StartupItem> expected{
        {.label = QStringLiteral("homebrew.mxcl.redis"), .name = QStringLiteral("Mxcl redis"), .vendor = QStringLiteral("Homebrew"),
         .path = userAgents() + QStringLiteral("/homebrew.mxcl.redis.plist"), .program = QStringLiteral("/opt/homebrew/bin/redis-server"),
         .kind = StartupKind::agent, .pid = 310, .mem = 300 * MiB, .cpu = 0.4,
         .arguments = {QStringLiteral("/opt/homebrew/bin/redis-server"), QStringLiteral("/opt/homebrew/etc/redis.conf")}},
        {.label = QStringLiteral("com.docker.vmnetd"), .name = QStringLiteral("Vmnetd"), .vendor = QStringLiteral("Docker"),
         .path = systemDaemons() + QStringLiteral("/com.docker.vmnetd.plist"),
         .program = QStringLiteral("/Library/PrivilegedHelperTools/com.docker.vmnetd"), .kind = StartupKind::daemon, .pid = 152,
         .mem = 300 * MiB, .cpu = 3.5, .allUsers = true},
        {.label = QStringLiteral("us.zoom.ZoomDaemon"), .name = QStringLiteral("ZoomDaemon"), .vendor = QStringLiteral("Zoom"),
         .path = systemDaemons() + QStringLiteral("/us.zoom.ZoomDaemon.plist"),
         .program = QStringLiteral("/Library/PrivilegedHelperTools/us.zoom.ZoomDaemon"), .kind = StartupKind::daemon, .disabled = true,
         .allUsers = true},
    };
    // Equal memory: the order between redis and vmnetd is not fixed.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[2], expected[2]);
    EXPECT_TRUE((items[0] == expected[0] && items[1] == expected[1]) || (items[0] == expected[1] && items[1] == expected[0]))
        << testing::PrintToString(items);
    EXPECT_EQ(sampler->starts, 1);
}

TEST_F(MacLoadTest, RunsTheSpecifiedCommandsWithTheirExactArguments)
{
    load();
    EXPECT_EQ(root.calls(id), (QList<QStringList>{{QStringLiteral("-u")}}));
    EXPECT_EQ(test::sorted(root.calls(launchctl)),
              (QList<QStringList>{{QStringLiteral("list")},
                                  {QStringLiteral("print"), QStringLiteral("system")},
                                  {QStringLiteral("print-disabled"), QStringLiteral("gui/501")},
                                  {QStringLiteral("print-disabled"), QStringLiteral("system")}}));
    EXPECT_EQ(root.calls(ps), (QList<QStringList>{{QStringLiteral("-axo"), QStringLiteral("pid=,ppid=,%cpu=,etime=,args=")}}));
    // One folder after the other; within a folder, in the order the listing gives.
    const QList<QStringList> plutilCalls = root.calls(plutil);
    ASSERT_EQ(plutilCalls.size(), 4);
    QList<QStringList> userCalls = plutilCalls.mid(0, 2);
    QList<QStringList> systemCalls = plutilCalls.mid(2);
    std::sort(userCalls.begin(), userCalls.end());
    std::sort(systemCalls.begin(), systemCalls.end());
    const auto convert = [](const QString &file) {
        return QStringList{QStringLiteral("-convert"), QStringLiteral("json"), QStringLiteral("-o"), QStringLiteral("-"), file};
    };
    EXPECT_EQ(userCalls, (QList<QStringList>{convert(userAgents() + QStringLiteral("/com.apple.mine.plist")),
                                             convert(userAgents() + QStringLiteral("/homebrew.mxcl.redis.plist"))}));
    EXPECT_EQ(systemCalls, (QList<QStringList>{convert(systemDaemons() + QStringLiteral("/com.docker.vmnetd.plist")),
                                               convert(systemDaemons() + QStringLiteral("/us.zoom.ZoomDaemon.plist"))}));
}

TEST_F(MacLoadTest, BadFilesAreSkippedWithoutFailingTheList)
{
    const QString agents = root.path() + QStringLiteral("/Library/LaunchAgents");
    writeFile(agents + QStringLiteral("/not-json.plist"), "<?xml this is not converted");
    writeFile(agents + QStringLiteral("/array.plist"), R"(["Label","x"])");
    writeFile(agents + QStringLiteral("/empty.plist"), "");
    writeFile(agents + QStringLiteral("/huge.plist"), "{\"Label\":\"com.huge\",\"x\":\"" + QByteArray(2 * 1024 * 1024, 'a') + "\"}");
    writeFile(agents + QStringLiteral("/com.other.agent.PLIST"), R"({"Label":"com.other.upper"})");
    writeFile(agents + QStringLiteral("/good.plist"), R"({"Label":"com.good.agent"})");
    QDir().mkpath(agents + QStringLiteral("/folder.plist"));
    ASSERT_EQ(mkfifo(QFile::encodeName(agents + QStringLiteral("/pipe.plist")).constData(), 0600), 0);

    QStringList labels;
    for (const StartupItem &item : load())
        labels.append(item.label);
    labels.sort();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("com.docker.vmnetd"), QStringLiteral("com.good.agent"),
                                   QStringLiteral("homebrew.mxcl.redis"), QStringLiteral("us.zoom.ZoomDaemon")}));
    for (const QStringList &call : root.calls(plutil)) {
        EXPECT_FALSE(call.last().endsWith(u"huge.plist"));
        EXPECT_FALSE(call.last().endsWith(u"pipe.plist"));
        EXPECT_FALSE(call.last().endsWith(u"folder.plist"));
    }
}

TEST_F(MacLoadTest, MissingListingToolsLeaveItemsNotRunningAndNotDisabled)
{
    QFile::remove(root.path() + launchctl);
    QFile::remove(root.path() + ps);
    const QList<StartupItem> items = load();
    ASSERT_EQ(items.size(), 3);
    for (const StartupItem &item : items) {
        EXPECT_EQ(item.pid, 0) << item.label.toStdString();
        EXPECT_FALSE(item.disabled) << item.label.toStdString();
    }
}

TEST_F(MacLoadTest, FailsWithoutAUserIdOrWithAnUnlistableFolder)
{
    root.add(id, QStringLiteral("uid?\n"));
    EXPECT_THROW(load(), Error);
    EXPECT_TRUE(root.calls(launchctl).isEmpty());

    root.add(id, QStringLiteral("501\n"));
    // The superuser lists every folder, so an unreadable one only fails for other users; a
    // launch folder that is a file fails for everybody.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(QFile::encodeName(userAgents()).constData(), 0), 0);
        EXPECT_THROW(load(), Error);
        chmod(QFile::encodeName(userAgents()).constData(), 0700);
    }
    ASSERT_TRUE(QDir(systemDaemons()).removeRecursively());
    writeFile(systemDaemons(), "not a folder");
    EXPECT_THROW(load(), Error);
}

// A Linux desktop: autostart entries in a temporary XDG setup and a substitute systemctl that
// answers like a machine with docker and ollama next to the distribution's own services.
struct LinuxLoadTest : ::testing::Test
{
    test::ToolRoot root;
    QTemporaryDir home;
    StartupEnv env;

    QString userDir() const { return home.path() + QStringLiteral("/.config/autostart"); }
    QString systemDir() const { return home.path() + QStringLiteral("/etc/xdg/autostart"); }
    QString vendorDir() const { return home.path() + QStringLiteral("/usr/share/xdg/autostart"); }

    void SetUp() override
    {
        env = {.runner = Runner(root.path()), .home = home.path(), .platform = Platform::Linux,
               .xdg = {.configHome = home.path() + QStringLiteral("/.config"),
                       .configDirs = {home.path() + QStringLiteral("/etc/xdg"), home.path() + QStringLiteral("/usr/share/xdg")}},
               .session = {.messagesLocale = QStringLiteral("it_IT.UTF-8")},
               .processes = std::make_shared<test::FakeTable>(QList<Proc>{
                   {.pid = 1, .args = QStringLiteral("/sbin/init")},
                   {.pid = 700, .ppid = 1, .cpu = 4.0, .args = QStringLiteral("/usr/bin/dockerd -H fd://"), .mem = 80 * MiB},
                   {.pid = 701, .ppid = 700, .cpu = 1.0, .args = QStringLiteral("containerd-shim"), .mem = 20 * MiB},
                   {.pid = 900, .ppid = 1, .cpu = 0.5, .args = QStringLiteral("/opt/dropbox/dropbox -i"), .mem = 250 * MiB},
               })};
        writeFile(systemDir() + QStringLiteral("/dropbox.desktop"), "[Desktop Entry]\nName=Dropbox\nExec=dropbox -i\n");
        writeFile(systemDir() + QStringLiteral("/org.gnome.Evolution-alarm-notify.desktop"), "[Desktop Entry]\nName=Evo\nExec=x\n");
        writeFile(systemDir() + QStringLiteral("/slack.desktop"), "[Desktop Entry]\nName=Slack system\nExec=/usr/bin/slack\n");
        writeFile(vendorDir() + QStringLiteral("/slack.desktop"), "[Desktop Entry]\nName=Slack vendor\nExec=/usr/bin/slack\n");
        writeFile(userDir() + QStringLiteral("/slack.desktop"), "[Desktop Entry]\nName=Slack\nHidden=true\nExec=/usr/bin/slack -u\n");
        writeFile(userDir() + QStringLiteral("/notes.desktop"), "[Desktop Entry]\nName=Note\nName[it]=Appunti\nExec=\"/opt/My Notes/notes\"\n");
        writeFile(userDir() + QStringLiteral("/broken.desktop"), "\xff\xfe not text");
        writeFile(vendorDir() + QStringLiteral("/vendor-only.desktop"),
                  "[Desktop Entry]\nName=Vendor\nExec=/opt/v\nX-GNOME-Autostart-enabled=false\n");

        root.addScript(systemctl, QStringLiteral(
            "case \"$*\" in\n"
            "'--user list-unit-files'*) printf 'syncthing.service enabled enabled\\npipewire.service enabled enabled\\n' ;;\n"
            // vendorless is off as its maker ships it: never meant to start, so not listed.
            "'list-unit-files'*) printf 'docker.service enabled enabled\\nollama.service disabled enabled\\n"
            "vendorless.service disabled disabled\\n"
            "systemd-resolved.service enabled enabled\\ncron.service enabled enabled\\ngetty@.service enabled enabled\\n' ;;\n"
            "'--user show'*) printf 'Id=syncthing.service\\nDescription=Syncthing - Open Source Continuous File Synchronization\\n"
            "FragmentPath=/usr/lib/systemd/user/syncthing.service\\nMainPID=0\\nUnitFileState=enabled\\nMemoryCurrent=[not set]\\n' ;;\n"
            "'show'*) printf 'Id=docker.service\\nDescription=Docker Application Container Engine\\n"
            "FragmentPath=/lib/systemd/system/docker.service\\nExecStart={ path=/usr/bin/dockerd ; argv[]=/usr/bin/dockerd -H fd:// }\\n"
            "MainPID=700\\nUnitFileState=enabled\\nMemoryCurrent=104857600\\n\\n"
            "Id=ollama.service\\nDescription=Ollama Service\\nFragmentPath=/etc/systemd/system/ollama.service\\n"
            "ExecStart={ path=/usr/local/bin/ollama ; argv[]=/usr/local/bin/ollama serve }\\nMainPID=0\\nUnitFileState=disabled\\n' ;;\n"
            "esac\n"));
    }

    QList<StartupItem> load() { return test::await(loadStartup(env)); }
};

TEST_F(LinuxLoadTest, AutostartEntriesAndThirdPartyUnitsWithTheirCost)
{
    const QList<StartupItem> items = load();
    const QList<StartupItem> expected{
        {.label = QStringLiteral("dropbox"), .name = QStringLiteral("Dropbox"), .vendor = QStringLiteral("Dropbox"),
         .path = systemDir() + QStringLiteral("/dropbox.desktop"), .program = QStringLiteral("dropbox"), .pid = 900,
         .mem = 250 * MiB, .cpu = 0.5, .allUsers = true, .source = StartupSource::autostart,
         .arguments = {QStringLiteral("dropbox"), QStringLiteral("-i")}},
        {.label = QStringLiteral("docker.service"), .name = QStringLiteral("Docker Application Container Engine"),
         .vendor = QStringLiteral("Docker"), .path = QStringLiteral("/lib/systemd/system/docker.service"),
         .program = QStringLiteral("/usr/bin/dockerd"), .kind = StartupKind::daemon, .pid = 700, .mem = 100 * MiB, .cpu = 5.0,
         .allUsers = true, .source = StartupSource::systemd},
        {.label = QStringLiteral("notes"), .name = QStringLiteral("Appunti"), .vendor = QString(),
         .path = userDir() + QStringLiteral("/notes.desktop"), .program = QStringLiteral("/opt/My Notes/notes"),
         .source = StartupSource::autostart, .arguments = {QStringLiteral("/opt/My Notes/notes")}},
        {.label = QStringLiteral("slack"), .name = QStringLiteral("Slack"), .vendor = QString(),
         .path = userDir() + QStringLiteral("/slack.desktop"), .program = QStringLiteral("/usr/bin/slack"), .disabled = true,
         .source = StartupSource::autostart, .arguments = {QStringLiteral("/usr/bin/slack"), QStringLiteral("-u")}},
        {.label = QStringLiteral("vendor-only"), .name = QStringLiteral("Vendor"), .vendor = QString(),
         .path = vendorDir() + QStringLiteral("/vendor-only.desktop"), .program = QStringLiteral("/opt/v"), .disabled = true,
         .allUsers = true, .source = StartupSource::autostart, .arguments = {QStringLiteral("/opt/v")}},
        {.label = QStringLiteral("syncthing.service"), .name = QStringLiteral("Syncthing - Open Source Continuous File Synchronization"),
         .vendor = QStringLiteral("Syncthing"), .path = QStringLiteral("/usr/lib/systemd/user/syncthing.service"),
         .source = StartupSource::systemd},
        {.label = QStringLiteral("ollama.service"), .name = QStringLiteral("Ollama Service"), .vendor = QStringLiteral("Ollama"),
         .path = QStringLiteral("/etc/systemd/system/ollama.service"), .program = QStringLiteral("/usr/local/bin/ollama"),
         .kind = StartupKind::daemon, .disabled = true, .allUsers = true, .source = StartupSource::systemd},
    };
    EXPECT_EQ(items, expected);
}

TEST_F(LinuxLoadTest, AUnitWhoseProcessTheTableLacksKeepsSystemdsAccount)
{
    env.processes = std::make_shared<test::FakeTable>(QList<Proc>{});
    const QList<StartupItem> items = load();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items[0].label, QStringLiteral("docker.service"));
    EXPECT_EQ(items[0].pid, 700);
    EXPECT_EQ(items[0].mem, 100 * MiB);
}

TEST_F(LinuxLoadTest, FourSystemctlRunsWhateverTheNumberOfUnits)
{
    load();
    const QStringList list{QStringLiteral("list-unit-files"), QStringLiteral("--type=service"), QStringLiteral("--state=enabled,disabled"),
                           QStringLiteral("--no-legend"), QStringLiteral("--no-pager")};
    EXPECT_EQ(test::sorted(root.calls(systemctl)), (QList<QStringList>{
                         QStringList{QStringLiteral("--user")} + list,
                         {QStringLiteral("--user"), QStringLiteral("show"), unitProperties(), QStringLiteral("syncthing.service")},
                         list,
                         {QStringLiteral("show"), unitProperties(), QStringLiteral("docker.service"), QStringLiteral("ollama.service")},
                     }));
}

TEST_F(LinuxLoadTest, WithoutSystemdTheAutostartPartStillWorks)
{
    QFile::remove(root.path() + systemctl);
    env.processes.reset();
    QStringList labels;
    for (const StartupItem &item : load()) {
        labels.append(item.label);
        EXPECT_EQ(item.source, StartupSource::autostart);
        EXPECT_EQ(item.pid, 0);
    }
    EXPECT_EQ(labels.size(), 4);

    // A container: systemctl runs but no manager answers.
    root.addScript(systemctl, QStringLiteral("echo 'System has not been booted with systemd as init system (PID 1).' >&2\nexit 1\n"));
    EXPECT_EQ(load().size(), 4);
    EXPECT_EQ(root.calls(systemctl).size(), 2);
}

} // namespace
