#include "app/startup/autostart.h"
#include "app/startup/launchd.h"
#include "app/startup/systemd.h"
#include "tests/startup/printers.h"

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

struct NameCase
{
    const char16_t *label;
    const char16_t *program;
    const char16_t *name;
    const char16_t *vendor;
};

// The name and vendor an item gets, as buildStartup works them out.
TEST(Naming, NameAndVendorOfKnownJobs)
{
    const NameCase cases[] = {
        {u"com.docker.vmnetd", u"/Library/PrivilegedHelperTools/com.docker.vmnetd", u"Vmnetd", u"Docker"},
        {u"us.zoom.ZoomDaemon", u"/Library/PrivilegedHelperTools/us.zoom.ZoomDaemon", u"ZoomDaemon", u"Zoom"},
        {u"homebrew.mxcl.redis", u"/opt/homebrew/opt/redis/bin/redis-server", u"Mxcl redis", u"Homebrew"},
        // Updaters say so, after what tells them apart.
        {u"com.logi.optionsplus.updater", u"/Library/Application Support/Logi/updater",
         u"Optionsplus updater (aggiornamenti automatici)", u"Logitech"},
        {u"com.logi.optionsplus.updater", u"/Applications/logioptionsplus.app/Contents/MacOS/updater",
         u"logioptionsplus (aggiornamenti automatici)", u"logioptionsplus"},
        {u"com.google.keystone.agent", u"", u"Keystone agent (aggiornamenti automatici)", u"Google"},
        {u"com.google.keystone.daemon", u"", u"Keystone daemon (aggiornamenti automatici)", u"Google"},
        {u"us.zoom.updater.login.check", u"", u"Updater login check (aggiornamenti automatici)", u"Zoom"},
        {u"update", u"", u"Aggiornamenti automatici", u"Update"},
        {u"it.example.my_tool-agent", u"/usr/local/bin/my_tool", u"My tool agent", u"Example"},
        {u"foo", u"", u"foo", u"Foo"},
        {u"com.foo", u"", u"Foo", u"Foo"},
        {u"com.example.helper", u"/Applications/Foo.app/Contents/Library/LoginItems/Bar.app/Contents/MacOS/Bar", u"Foo", u"Foo"},
        {u"com.philandro.anydesk", u"", u"Anydesk", u"AnyDesk"},
        {u"COM.SPOTIFY.webhelper", u"", u"Webhelper", u"Spotify"},
        {u"io", u"", u"io", u"Io"},
        {u".hidden", u"", u"Hidden", u".hidden"},
        {u"com.", u"", u"com.", u"com."},
    };
    for (const NameCase &row : cases) {
        const QString label = QString::fromUtf16(row.label);
        const QString program = QString::fromUtf16(row.program);
        SCOPED_TRACE(label.toStdString() + " " + program.toStdString());
        EXPECT_EQ(friendlyName(label, program), QString::fromUtf16(row.name));
        EXPECT_EQ(bundleName(program).value_or(vendorOf(label)), QString::fromUtf16(row.vendor));
    }
}

// A desktop entry's file name names a maker only when it is a reverse-domain name or a known
// maker's: "disabled.desktop" is not made by "Disabled".
TEST(Naming, AnAutostartFileNamesAVendorOnlyWhenItNamesAMaker)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"org.example.Notes", u"Example"},
        {u"com.jetbrains.toolbox", u"JetBrains"},
        {u"dropbox", u"Dropbox"},
        {u"disabled", u""},
        {u"notes", u""},
        {u"syncthing-start", u""},
        {u"my.script", u""},
    };
    for (const auto &[label, vendor] : cases)
        EXPECT_EQ(namedVendor(QString::fromUtf16(label)), QString::fromUtf16(vendor)) << QString::fromUtf16(label).toStdString();
}

TEST(Naming, BundleNameIsTheOutermostBundle)
{
    const std::pair<const char16_t *, std::optional<QString>> cases[] = {
        {u"/Applications/Foo.app/Contents/Library/LoginItems/Bar.app", QStringLiteral("Foo")},
        {u"/Applications/Docker.app", QStringLiteral("Docker")},
        {u"/Applications/Visual Studio Code.app/Contents/MacOS/Electron", QStringLiteral("Visual Studio Code")},
        {u"/opt/tools/app.appendix/bin", std::nullopt},
        {u"Relative.app/Contents", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto &[path, bundle] : cases)
        EXPECT_EQ(bundleName(QString::fromUtf16(path)), bundle) << QString::fromUtf16(path).toStdString();
}

PlistMap plists(std::initializer_list<std::pair<QString, QVariantMap>> entries)
{
    return PlistMap(entries);
}

TEST(BuildStartup, ItemsOfTheLaunchFolders)
{
    const QString home = QStringLiteral("/Users/ada");
    const PlistMap map = plists({
        {home + QStringLiteral("/Library/LaunchAgents/com.apple.mine.plist"),
         {{QStringLiteral("Label"), QStringLiteral("com.apple.mine")}}},
        {home + QStringLiteral("/Library/LaunchAgents/homebrew.mxcl.redis.plist"),
         {{QStringLiteral("Label"), QStringLiteral("homebrew.mxcl.redis")},
          {QStringLiteral("ProgramArguments"), QVariantList{QStringLiteral("/opt/homebrew/bin/redis-server"), QStringLiteral("--x")}}}},
        {QStringLiteral("/Library/LaunchAgents/com.docker.helper.plist"),
         {{QStringLiteral("Label"), QStringLiteral("com.docker.helper")}, {QStringLiteral("Disabled"), true}}},
        {QStringLiteral("/Library/LaunchDaemons/com.docker.vmnetd.plist"),
         {{QStringLiteral("Label"), QStringLiteral("com.docker.vmnetd")},
          {QStringLiteral("Program"), QStringLiteral("/Library/PrivilegedHelperTools/com.docker.vmnetd")},
          {QStringLiteral("ProgramArguments"), QVariantList{QStringLiteral("/ignored")}}}},
        {QStringLiteral("/Library/LaunchDaemons/org.off.plist"),
         {{QStringLiteral("Label"), QStringLiteral("org.off.daemon")}, {QStringLiteral("Disabled"), QStringLiteral("true")}}},
        // Left out: no label, a label or program that is not text, a file outside the folders.
        {QStringLiteral("/Library/LaunchDaemons/nolabel.plist"), {{QStringLiteral("Program"), QStringLiteral("/x")}}},
        {QStringLiteral("/Library/LaunchDaemons/numlabel.plist"), {{QStringLiteral("Label"), 42}}},
        {QStringLiteral("/Library/LaunchDaemons/numprogram.plist"),
         {{QStringLiteral("Label"), QStringLiteral("com.num.program")}, {QStringLiteral("Program"), 7}}},
        {QStringLiteral("/tmp/elsewhere.plist"), {{QStringLiteral("Label"), QStringLiteral("com.elsewhere")}}},
    });
    const QSet<QString> disabled{QStringLiteral("org.off.daemon"), QStringLiteral("homebrew.mxcl.redis")};
    const QList<StartupItem> expected{
        {.label = QStringLiteral("homebrew.mxcl.redis"), .name = QStringLiteral("Mxcl redis"), .vendor = QStringLiteral("Homebrew"),
         .path = home + QStringLiteral("/Library/LaunchAgents/homebrew.mxcl.redis.plist"),
         .program = QStringLiteral("/opt/homebrew/bin/redis-server"), .kind = StartupKind::agent, .disabled = true,
         .arguments = {QStringLiteral("/opt/homebrew/bin/redis-server"), QStringLiteral("--x")}},
        {.label = QStringLiteral("com.docker.helper"), .name = QStringLiteral("Helper"), .vendor = QStringLiteral("Docker"),
         .path = QStringLiteral("/Library/LaunchAgents/com.docker.helper.plist"), .kind = StartupKind::agent, .disabled = true,
         .allUsers = true},
        {.label = QStringLiteral("com.docker.vmnetd"), .name = QStringLiteral("Vmnetd"), .vendor = QStringLiteral("Docker"),
         .path = QStringLiteral("/Library/LaunchDaemons/com.docker.vmnetd.plist"),
         .program = QStringLiteral("/Library/PrivilegedHelperTools/com.docker.vmnetd"), .kind = StartupKind::daemon,
         .allUsers = true, .arguments = {QStringLiteral("/ignored")}},
        {.label = QStringLiteral("org.off.daemon"), .name = QStringLiteral("Daemon"), .vendor = QStringLiteral("Off"),
         .path = QStringLiteral("/Library/LaunchDaemons/org.off.plist"), .kind = StartupKind::daemon, .disabled = true,
         .allUsers = true},
    };
    EXPECT_EQ(buildStartup(disabled, map), expected);
}

TEST(BuildStartup, AReplayedMachineTellsSystemFilesByItsRoot)
{
    const QString root = QStringLiteral("/tmp/replay");
    const PlistMap map = plists({
        {QStringLiteral("/Users/ada/Library/LaunchAgents/a.plist"), {{QStringLiteral("Label"), QStringLiteral("com.a.agent")}}},
        {root + QStringLiteral("/Library/LaunchAgents/b.plist"), {{QStringLiteral("Label"), QStringLiteral("com.b.agent")}}},
    });
    const QList<StartupItem> items = buildStartup({}, map, root);
    ASSERT_EQ(items.size(), 2);
    EXPECT_FALSE(items[0].allUsers);
    EXPECT_TRUE(items[1].allUsers);
    EXPECT_EQ(launchDirs(QStringLiteral("/Users/ada"), root),
              (QStringList{QStringLiteral("/Users/ada/Library/LaunchAgents"), root + QStringLiteral("/Library/LaunchAgents"),
                           root + QStringLiteral("/Library/LaunchDaemons")}));
}

TEST(UnitItems, NamesVendorsAndStatesOfUnits)
{
    const QList<UnitDetails> units{
        {.id = QStringLiteral("snap.lxd.daemon.service"), .description = QStringLiteral("Service for snap application lxd.daemon"),
         .fragmentPath = QStringLiteral("/etc/systemd/system/snap.lxd.daemon.service"), .program = QStringLiteral("/usr/bin/snap"),
         .mainPid = 42, .unitFileState = QStringLiteral("enabled")},
        {.id = QStringLiteral("redis-server.service"), .unitFileState = QStringLiteral("enabled-runtime")},
        {.id = QStringLiteral("postgresql@14-main.service"), .description = QStringLiteral("PostgreSQL Cluster 14-main"),
         .unitFileState = QStringLiteral("disabled")},
        {.id = QStringLiteral("cron.service"), .unitFileState = QStringLiteral("enabled")},
        {.id = QStringLiteral("bad name.service"), .unitFileState = QStringLiteral("enabled")},
    };
    const QList<StartupItem> expected{
        {.label = QStringLiteral("snap.lxd.daemon.service"), .name = QStringLiteral("Service for snap application lxd.daemon"),
         .vendor = QStringLiteral("Lxd"), .path = QStringLiteral("/etc/systemd/system/snap.lxd.daemon.service"),
         .program = QStringLiteral("/usr/bin/snap"), .kind = StartupKind::daemon, .allUsers = true, .source = StartupSource::systemd},
        {.label = QStringLiteral("redis-server.service"), .name = QStringLiteral("redis-server"), .vendor = QStringLiteral("Redis"),
         .kind = StartupKind::daemon, .allUsers = true, .source = StartupSource::systemd},
        {.label = QStringLiteral("postgresql@14-main.service"), .name = QStringLiteral("PostgreSQL Cluster 14-main"),
         .vendor = QStringLiteral("Postgresql"), .kind = StartupKind::daemon, .disabled = true, .allUsers = true,
         .source = StartupSource::systemd},
    };
    EXPECT_EQ(unitItems(units, true), expected);
}

TEST(Filters, TheDesktopsOwnEntriesAndTheDistributionsUnitsAreLeftOut)
{
    const std::pair<const char16_t *, bool> entries[] = {
        {u"org.gnome.SettingsDaemon.Power", true}, {u"org.kde.kdeconnect.daemon", true},
        {u"org.freedesktop.IBus.Panel.Extension.Gtk3", true}, {u"at-spi-dbus-bus", true},
        {u"xdg-user-dirs", true}, {u"gnome-keyring-secrets", true}, {u"pulseaudio", true},
        {u"pipewire", true}, {u"dropbox", false}, {u"com.dropbox.Client", false},
        {u"slack", false}, {u"org.remmina.Remmina-applet", false}, {u"Discord", false},
    };
    for (const auto &[label, own] : entries)
        EXPECT_EQ(desktopOwnEntry(QString::fromUtf16(label)), own) << QString::fromUtf16(label).toStdString();

    const std::pair<const char16_t *, bool> units[] = {
        {u"systemd-resolved.service", true}, {u"dbus-broker.service", true}, {u"getty@tty1.service", true},
        {u"NetworkManager-wait-online.service", true}, {u"wpa_supplicant.service", true},
        {u"ModemManager.service", true}, {u"bluetooth.service", true}, {u"cups-browsed.service", true},
        {u"avahi-daemon.service", true}, {u"udisks2.service", true}, {u"polkit.service", true},
        {u"accounts-daemon.service", true}, {u"gdm3.service", true}, {u"pipewire-pulse.service", true},
        {u"wireplumber.service", true}, {u"apparmor.service", true}, {u"cron.service", true},
        {u"rsyslog.service", true}, {u"apt-daily-upgrade.service", true}, {u"unattended-upgrades.service", true},
        {u"docker.service", false}, {u"containerd.service", false}, {u"postgresql.service", false},
        {u"nginx.service", false}, {u"snap.lxd.daemon.service", false}, {u"ollama.service", false},
        {u"syncthing.service", false}, {u"crontab-helper.service", false}, {u"bluetoothd-extra.service", false},
    };
    for (const auto &[unit, plumbing] : units)
        EXPECT_EQ(distributionUnit(QString::fromUtf16(unit)), plumbing) << QString::fromUtf16(unit).toStdString();
}

} // namespace
