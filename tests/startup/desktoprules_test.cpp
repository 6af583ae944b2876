#include "app/startup/autostart.h"
#include "app/startup/launchtarget.h"
#include "tests/startup/printers.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zoradoza;

namespace {

using test::writeFile;

const QString fixtures = QStringLiteral(ZORADOZA_FIXTURES "/autostart");

DesktopEntry fixture(const char *name)
{
    QFile file(fixtures + u'/' + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const std::optional<DesktopEntry> entry = parseDesktopEntry(QString::fromUtf8(file.readAll()));
    EXPECT_TRUE(entry.has_value()) << name;
    return entry.value_or(DesktopEntry{});
}

// A folder of programs for TryExec: one executable, one file that is not, one folder.
struct Programs
{
    QTemporaryDir dir;
    Programs()
    {
        writeFile(path(QStringLiteral("xdg-user-dirs-update")), "#!/bin/sh\n");
        chmod(QFile::encodeName(path(QStringLiteral("xdg-user-dirs-update"))).constData(), 0755);
        writeFile(path(QStringLiteral("im-launch")), "#!/bin/sh\n"); // not executable
        QDir().mkpath(path(QStringLiteral("folder")));
    }
    QString path(const QString &name) const { return dir.path() + u'/' + name; }
};

struct SessionCase
{
    const char *file;
    const char *desktops; // XDG_CURRENT_DESKTOP
    bool starts;
};

TEST(DesktopRules, OnlyShowInAndNotShowInOfRealEntries)
{
    const SessionCase cases[] = {
        // OnlyShowIn=GNOME;Unity;MATE;
        {"gnome-keyring-ssh.desktop", "GNOME", true},
        {"gnome-keyring-ssh.desktop", "ubuntu:GNOME", true},
        {"gnome-keyring-ssh.desktop", "MATE", true},
        {"gnome-keyring-ssh.desktop", "KDE", false},
        {"gnome-keyring-ssh.desktop", "gnome", false}, // desktop names are compared exactly
        {"gnome-keyring-ssh.desktop", "", false}, // no desktop: nothing limited to one starts
        // NotShowIn=KDE;GNOME;
        {"nm-applet.desktop", "XFCE", true},
        {"nm-applet.desktop", "GNOME", false},
        {"nm-applet.desktop", "ubuntu:GNOME", false},
        {"nm-applet.desktop", "", true},
        // NotShowIn=GNOME;
        {"geoclue-demo-agent.desktop", "KDE", true},
        {"geoclue-demo-agent.desktop", "GNOME", false},
        // NotShowIn=KDE;LXQt;
        {"user-dirs-update-gtk.desktop", "LXQt", false},
        {"user-dirs-update-gtk.desktop", "X-Cinnamon", true},
        // No rule at all.
        {"solaar.desktop", "KDE", true},
        {"solaar.desktop", "", true},
        {"at-spi-dbus-bus.desktop", "GNOME", true},
    };
    for (const SessionCase &row : cases) {
        const DesktopSession session{.desktops = QString::fromUtf8(row.desktops).split(u':', Qt::SkipEmptyParts)};
        EXPECT_EQ(startsInSession(fixture(row.file), session), row.starts) << row.file << " in '" << row.desktops << "'";
    }
}

TEST(DesktopRules, TryExecMustBeAnExecutableFileOnThePathOrAtItsAbsolutePath)
{
    const Programs programs;
    const QStringList path{QStringLiteral("/nonexistent"), programs.dir.path()};
    struct Case
    {
        DesktopEntry entry;
        QStringList searchPath;
        bool starts;
        QString root{};
    };
    const auto tryExec = [](const QString &program) { return DesktopEntry{.tryExec = program}; };
    const Case cases[] = {
        // TryExec=xdg-user-dirs-update
        {fixture("xdg-user-dirs.desktop"), path, true},
        {fixture("xdg-user-dirs.desktop"), {}, false},
        {fixture("xdg-user-dirs.desktop"), {QStringLiteral("/nonexistent")}, false},
        // TryExec=im-launch: there, but not executable.
        {fixture("im-launch.desktop"), path, false},
        {tryExec(QStringLiteral("folder")), path, false},
        {tryExec(programs.path(QStringLiteral("xdg-user-dirs-update"))), {}, true},
        {tryExec(programs.path(QStringLiteral("im-launch"))), path, false},
        {tryExec(programs.path(QStringLiteral("missing"))), path, false},
        // A relative path with a folder is not searched, nor taken from where the program runs.
        {tryExec(QStringLiteral("bin/xdg-user-dirs-update")), path, false},
        // No TryExec.
        {fixture("spice-vdagent.desktop"), {}, true},
        // A replayed machine's programs lie under its root, absolute or on its PATH.
        {tryExec(QStringLiteral("/xdg-user-dirs-update")), {}, true, programs.dir.path()},
        {fixture("xdg-user-dirs.desktop"), {QStringLiteral("/")}, true, programs.dir.path()},
        {fixture("xdg-user-dirs.desktop"), path, false, QStringLiteral("/nonexistent")},
    };
    for (const Case &row : cases) {
        const DesktopSession session{.desktops = {QStringLiteral("GNOME")}, .searchPath = row.searchPath, .root = row.root};
        EXPECT_EQ(startsInSession(row.entry, session), row.starts)
            << row.entry.tryExec.toStdString() << " with " << row.searchPath.join(u':').toStdString() << " under '"
            << row.root.toStdString() << "'";
    }
}

TEST(DesktopRules, ExecLinesOfRealEntriesSplitAsTheLaunchersSplitThem)
{
    const std::pair<const char *, QStringList> cases[] = {
        {"im-launch.desktop", {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("IM_CONFIG_CHECK_ENV=1 im-launch true")}},
        {"solaar.desktop", {QStringLiteral("solaar"), QStringLiteral("--window=hide")}},
        {"at-spi-dbus-bus.desktop", {QStringLiteral("/usr/libexec/at-spi-bus-launcher"), QStringLiteral("--launch-immediately")}},
        {"syncthing-start.desktop",
         {QStringLiteral("/usr/bin/syncthing"), QStringLiteral("serve"), QStringLiteral("--no-browser"), QStringLiteral("--logfile=default")}},
    };
    for (const auto &[file, words] : cases)
        EXPECT_EQ(execArguments(fixture(file).exec), words) << file;

    const std::pair<const char16_t *, QStringList> lines[] = {
        {u"\"/opt/My App/app\" --tray %U", {QStringLiteral("/opt/My App/app"), QStringLiteral("--tray")}},
        {u"app --file %f --rate=50%% %i", {QStringLiteral("app"), QStringLiteral("--file"), QStringLiteral("--rate=50%")}},
        {u"\"/opt/quote\\\"d/app\" a\\ b", {QStringLiteral("/opt/quote\"d/app"), QStringLiteral("a b")}},
        {u"env 'A=x y' /opt/app", {QStringLiteral("env"), QStringLiteral("A=x y"), QStringLiteral("/opt/app")}},
        {u"   ", {}},
    };
    for (const auto &[line, words] : lines)
        EXPECT_EQ(execArguments(QString::fromUtf16(line)), words) << QString::fromUtf16(line).toStdString();
}

// The real entries in a system folder and the user's own: only what this desktop starts is
// listed, and the desktop's own entries stay out.
TEST(DesktopRules, TheListHoldsOnlyWhatThisDesktopStarts)
{
    QTemporaryDir home;
    const XdgConfig xdg{.configHome = home.path() + QStringLiteral("/config"), .configDirs = {QStringLiteral(ZORADOZA_FIXTURES)}};
    const QString user = xdg.configHome + QStringLiteral("/autostart/");
    writeFile(user + QStringLiteral("chat-for-kde.desktop"), "[Desktop Entry]\nName=Chat\nExec=/opt/chat/chat\nOnlyShowIn=KDE;\n");
    writeFile(user + QStringLiteral("not-in-gnome.desktop"), "[Desktop Entry]\nName=Tray\nExec=/opt/tray\nNotShowIn=GNOME;\n");
    writeFile(user + QStringLiteral("uninstalled.desktop"), "[Desktop Entry]\nName=Gone\nExec=gone\nTryExec=/opt/gone/gone\n");
    // The user's copy decides, even when it is the one that keeps the entry off this desktop.
    writeFile(user + QStringLiteral("solaar.desktop"), "[Desktop Entry]\nName=Solaar\nExec=solaar --window=hide\nOnlyShowIn=KDE;\n");

    const auto labels = [&](const char *desktops) {
        QStringList listed;
        for (const StartupItem &item : readAutostart(xdg, {.desktops = QString::fromUtf8(desktops).split(u':')}))
            listed.append(item.label);
        listed.sort();
        return listed;
    };
    EXPECT_EQ(labels("ubuntu:GNOME"), QStringList{QStringLiteral("syncthing-start")});
    EXPECT_EQ(labels("KDE"), (QStringList{QStringLiteral("chat-for-kde"), QStringLiteral("not-in-gnome"), QStringLiteral("solaar"),
                                          QStringLiteral("syncthing-start")}));
}

} // namespace
