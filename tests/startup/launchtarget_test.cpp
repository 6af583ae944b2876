#include "app/startup/autostart.h"
#include "app/startup/launchd.h"
#include "app/startup/launchtarget.h"
#include "app/startup/startup.h"
#include "tests/startup/printers.h"

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

// The pid of the process `argv` is found running as among processes numbered 1, 2, 3... in
// list order; 0 when none.
qint64 found(const QStringList &argv, const QStringList &commandLines)
{
    QList<Proc> procs;
    QList<LaunchTarget> targets;
    for (const QString &line : commandLines) {
        procs.append({.pid = procs.size() + 1, .args = line});
        targets.append(commandLineTarget(line));
    }
    return findLaunched(argv, procs, targets).value_or(0);
}

struct ExecCase
{
    const char16_t *exec;
    QStringList running;
    qint64 pid;
};

// Entries whose program is a shell, an interpreter or a launcher: the script or app it starts
// decides, never the first process of the same shell.
TEST(FindLaunched, AnAutostartEntryIsTheProcessOfWhatItStarts)
{
    const ExecCase cases[] = {
        // solaar and blueman-applet are Python scripts started by name.
        {u"solaar --window=hide",
         {QStringLiteral("/bin/bash"), QStringLiteral("/usr/bin/python3 /usr/bin/blueman-applet"),
          QStringLiteral("/usr/bin/python3 /usr/bin/solaar --window=hide")},
         3},
        {u"blueman-applet", {QStringLiteral("/usr/bin/python3 /usr/bin/solaar"), QStringLiteral("/usr/bin/python3 /usr/bin/blueman-applet")}, 2},
        // im-config's entry: im-launch is a shell script.
        {u"sh -c 'IM_CONFIG_CHECK_ENV=1 im-launch true'",
         {QStringLiteral("/bin/sh -c /usr/lib/other"), QStringLiteral("sh"), QStringLiteral("/bin/sh /usr/bin/im-launch true")},
         3},
        {u"sh -c \"exec /opt/app/run --tray\"",
         {QStringLiteral("/bin/sh"), QStringLiteral("sh -c sleep 100"), QStringLiteral("/opt/app/run --tray")},
         3},
        // A list of commands: the shell itself stays, and only its whole command line is it.
        {u"sh -c 'sleep 5; /opt/app/run'",
         {QStringLiteral("/bin/sh -c other; thing"), QStringLiteral("/bin/sh -c sleep 5; /opt/app/run")},
         2},
        {u"sh -c 'sleep 5; /opt/app/run'", {QStringLiteral("/bin/sh -c sleep 5"), QStringLiteral("/opt/app/run")}, 0},
        {u"env GDK_BACKEND=x11 /usr/bin/slack --startup", {QStringLiteral("/usr/bin/env"), QStringLiteral("/usr/bin/slack --startup")}, 2},
        {u"/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=slack com.slack.Slack --startup",
         {QStringLiteral("/usr/bin/flatpak run org.other.App"), QStringLiteral("/usr/bin/flatpak update"),
          QStringLiteral("flatpak run --command=slack com.slack.Slack --startup")},
         3},
        {u"flatpak run com.slack.Slack", {QStringLiteral("/usr/bin/flatpak run org.other.App"), QStringLiteral("/usr/bin/flatpak")}, 0},
        {u"python3 -m http.server 8000",
         {QStringLiteral("/usr/bin/python3 -m venv x"), QStringLiteral("/usr/bin/python3 -m http.server 8000")},
         2},
        {u"node /home/ada/bot/index.js",
         {QStringLiteral("node /home/ada/other.js"), QStringLiteral("/usr/bin/node --max-old-space-size=512 /home/ada/bot/index.js")},
         2},
        {u"bash /home/ada/bin/start.sh",
         {QStringLiteral("/bin/bash"), QStringLiteral("-bash"), QStringLiteral("/bin/bash /home/ada/bin/start.sh")},
         3},
        {u"perl /opt/mon/agent.pl", {QStringLiteral("/usr/bin/perl -e print"), QStringLiteral("/usr/bin/perl /opt/mon/agent.pl")}, 2},
        // Plain programs: by path, by file name when found through PATH, whole words only.
        {u"dropbox start -i", {QStringLiteral("/usr/bin/dropboxd"), QStringLiteral("/home/ada/.dropbox-dist/dropbox-lnx/dropbox")}, 2},
        {u"/usr/bin/syncthing serve --no-browser", {QStringLiteral("/usr/bin/syncthing-gtk"), QStringLiteral("/usr/bin/syncthing serve")}, 2},
        {u"/usr/bin/solaar", {QStringLiteral("/usr/bin/python3 /usr/bin/solaar --window=hide")}, 1},
    };
    for (const ExecCase &row : cases)
        EXPECT_EQ(found(execArguments(QString::fromUtf16(row.exec)), row.running), row.pid) << QString::fromUtf16(row.exec).toStdString();
}

// A launchd job whose program is a shell or an interpreter: its whole ProgramArguments decide.
TEST(FindLaunched, ALaunchdJobOfAShellOrInterpreterByItsWholeProgramArguments)
{
    const PlistMap plists{
        {QStringLiteral("/Library/LaunchDaemons/com.example.wrapped.plist"),
         {{QStringLiteral("Label"), QStringLiteral("com.example.wrapped")},
          {QStringLiteral("ProgramArguments"), QVariantList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("/opt/foo/bin/agent --daemon")}}}},
        {QStringLiteral("/Library/LaunchAgents/com.example.script.plist"),
         {{QStringLiteral("Label"), QStringLiteral("com.example.script")},
          {QStringLiteral("Program"), QStringLiteral("/usr/bin/python3")},
          {QStringLiteral("ProgramArguments"), QVariantList{QStringLiteral("python3"), QStringLiteral("/opt/foo/agent.py")}}}},
        {QStringLiteral("/Library/LaunchAgents/com.example.idle.plist"),
         {{QStringLiteral("Label"), QStringLiteral("com.example.idle")},
          {QStringLiteral("ProgramArguments"), QVariantList{QStringLiteral("/bin/bash"), QStringLiteral("/opt/idle/run.sh")}}}},
        {QStringLiteral("/Library/LaunchAgents/com.example.spaced.plist"),
         {{QStringLiteral("Label"), QStringLiteral("com.example.spaced")},
          {QStringLiteral("Program"), QStringLiteral("/Applications/Foo App.app/Contents/MacOS/Foo Helper")}}},
    };
    QList<StartupItem> items = buildStartup({}, plists);
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].arguments, (QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("/opt/foo/bin/agent --daemon")}));
    EXPECT_EQ(items[3].arguments, QStringList{});
    const QList<Proc> procs{
        {.pid = 10, .args = QStringLiteral("/bin/sh /etc/rc.common")},
        {.pid = 11, .args = QStringLiteral("/bin/bash -l")},
        {.pid = 12, .args = QStringLiteral("/usr/bin/python3 /opt/bar/other.py")},
        {.pid = 13, .args = QStringLiteral("/bin/sh -c /opt/foo/bin/agent --daemon")},
        {.pid = 14, .args = QStringLiteral("python3 /opt/foo/agent.py --verbose")},
        {.pid = 15, .args = QStringLiteral("/Applications/Foo App.app/Contents/MacOS/Foo Helper --background")},
    };
    attachUsage(items, {}, procs);
    QHash<QString, qint64> pids;
    for (const StartupItem &item : items)
        pids.insert(item.label, item.pid);
    EXPECT_EQ(pids, (QHash<QString, qint64>{{QStringLiteral("com.example.wrapped"), 13},
                                            {QStringLiteral("com.example.script"), 14},
                                            {QStringLiteral("com.example.idle"), 0},
                                            {QStringLiteral("com.example.spaced"), 15}}));
}

TEST(ShellWords, OnePlainCommandOrNone)
{
    const std::pair<const char16_t *, std::optional<QStringList>> cases[] = {
        {u"'a b' c", QStringList{QStringLiteral("a b"), QStringLiteral("c")}},
        {u"a\\ b \"c \\\"d\\\"\"", QStringList{QStringLiteral("a b"), QStringLiteral("c \"d\"")}},
        {u"X=1 exec /opt/app", QStringList{QStringLiteral("X=1"), QStringLiteral("exec"), QStringLiteral("/opt/app")}},
        {u"", QStringList{}},
        {u"a; b", std::nullopt},
        {u"a && b", std::nullopt},
        {u"a | b", std::nullopt},
        {u"a > /tmp/log", std::nullopt},
        {u"$(which app)", std::nullopt},
        {u"\"$HOME/bin/app\"", std::nullopt},
        {u"`app`", std::nullopt},
        {u"'unterminated", std::nullopt},
        {u"a\nb", std::nullopt},
    };
    for (const auto &[command, words] : cases)
        EXPECT_EQ(shellWords(QString::fromUtf16(command)), words) << QString::fromUtf16(command).toStdString();
}

} // namespace
