/*
 * Checks how command lines become app names, how processes sharing a name are gathered into
 * groups, and how a process is traced to the app that started it. The name is the grouping key, so
 * a change in naming moves processes between groups and alters their sums. Within a group, the
 * member with the most memory supplies the launcher and the path. The finished groups then answer
 * whether they are protected or stuck. One test uses a recorded Mac, the others use small tables
 * built around a single rule.
 */
#include "app/reading/format.h"
#include "app/reading/grouping.h"
#include "app/reading/parsers/parsers.h"
#include "tests/reading/records.h"
#include "tests/support/tools.h"

#include <QSet>

#include <gtest/gtest.h>

#include <numeric>

using namespace zoradoza;
using namespace Qt::Literals::StringLiterals;
using test::GroupRow;
using test::row;

namespace {

// The recorded Mac: ps with the memory of the top sample merged in, as a reading does it.
QList<Proc> recordedProcs()
{
    QList<Proc> procs = parsePs(test::fixture(u"macos/ps.txt"_s));
    const MemMap mem = parseTopMem(test::fixture(u"macos/top.txt"_s));
    for (Proc &proc : procs)
        proc.mem = mem.value(proc.pid);
    return procs;
}

// The result points into the caller's list, so that list must outlive it and stay unmodified. A
// name that is not there gives nullptr.
const Group *find(const QList<Group> &groups, const QString &name)
{
    const auto it = std::find_if(groups.begin(), groups.end(), [&](const Group &g) { return g.name == name; });
    return it == groups.end() ? nullptr : &*it;
}

// The cases pin an order of precedence. Known tools come first, which is why Simulator is not
// named after the Xcode bundle around it. Next comes the outermost .app bundle, and last the final
// path component of the command, cut at the first space: "/Library/Application Support/x/agent" is
// cut to "/Library/Application" and yields "Application".
TEST(AppName, NamesToolsBundlesAndRuntimes)
{
    // Near misses matter as much as matches. A .claude folder in an argument leaves node as
    // Node.js, "systemd:" in an address leaves dbus-daemon alone, and brackets mean a kernel
    // thread only when the command line starts with them and they hold a name. In "/a.app.app/b"
    // the bundle ends at the ".app" followed by a slash, so the name is "a.app".
    const struct
    {
        // UTF-16 literals keep the table plain; they become QString only in the loop.
        const char16_t *args;
        const char16_t *name;
    } cases[] = {
        {u"/Applications/Xcode.app/Contents/MacOS/Xcode", u"Xcode"},
        {u"/Applications/Xcode.app/Contents/Developer/Applications/Simulator.app/Contents/MacOS/Simulator",
         u"Simulatore iOS"},
        {u"node /usr/local/bin/vite --port 5173", u"Server di sviluppo"},
        {u"vite", u"Server di sviluppo"},
        {u"npx next dev -p 3000", u"Server di sviluppo"},
        // vitest is not vite
        {u"node /work/node_modules/.bin/vitest run", u"Node.js"},
        {u"/usr/local/bin/node server.js", u"Node.js"},
        {u"kernel_task", u"macOS (kernel)"},
        {u"/System/Library/PrivateFrameworks/SkyLight.framework/Resources/WindowServer -daemon", u"macOS (grafica)"},
        {u"/Library/Application Support/x/agent", u"Application"},
        {u"python3 -m http.server", u"Python"},
        {u"/usr/bin/python -c 1", u"Python"},
        {u"/usr/bin/ruby x.rb", u"Ruby"},
        {u"php artisan serve", u"PHP"},
        {u"/usr/bin/java -jar x.jar", u"Java"},
        {u"claude", u"Claude Code"},
        {u"/Users/me/.local/bin/claude --resume", u"Claude Code"},
        {u"node /Users/me/.claude/local/cli.js", u"Node.js"},
        {u"/Applications/Claude.app/Contents/MacOS/Claude", u"Claude"},
        // rows are tried in order: the first matching row names the process
        {u"/Applications/Docker.app/Contents/MacOS/com.docker.backend", u"Docker / macchina virtuale"},
        {u"claude -p 'run phpunit'", u"PHPUnit (test)"},
        {u"/opt/homebrew/bin/qemu-system-aarch64 -netdev user", u"Emulatore Android"},
        {u"/Users/me/flutter/bin/cache/dart-sdk/bin/dart --packages=x flutter_tools.snapshot run", u"Dart / Flutter"},
        // the outermost bundle names a helper
        {u"/Applications/Cursor.app/Contents/Frameworks/Cursor Helper (GPU).app/Contents/MacOS/Cursor Helper (GPU)",
         u"Cursor"},
        // a bundle needs a name and a "/" before it
        {u".app/x/Foo.app/y", u"Foo"},
        {u"/Applications/.app/x", u"x"},
        {u"Foo.app/x", u"x"},
        {u"/a.app.app/b", u"a.app"},
        {u"-zsh", u"-zsh"},
        {u"", u""},
        // Linux: kernel threads, the graphical session and the session's own services
        {u"[kthreadd]", u"Linux (kernel)"},
        {u"[kworker/0:1-events]", u"Linux (kernel)"},
        {u"/usr/bin/foo [bar]", u"foo"},
        {u"[", u"["},
        {u"/usr/lib/xorg/Xorg vt2 -displayfd 3 -auth /run/user/1000/gdm/Xauthority", u"Linux (grafica)"},
        {u"/usr/bin/Xwayland :0 -rootless", u"Linux (grafica)"},
        {u"/usr/bin/gnome-shell", u"Linux (grafica)"},
        {u"/usr/bin/kwin_wayland --wayland-fd 7", u"Linux (grafica)"},
        {u"/usr/bin/plasmashell --no-respawn", u"Linux (grafica)"},
        {u"sway", u"Linux (grafica)"},
        {u"/usr/lib/systemd/systemd --user", u"systemd"},
        {u"/sbin/init splash", u"init"},
        {u"/usr/bin/dbus-daemon --session --address=systemd:", u"dbus-daemon"},
        {u"/usr/bin/zoradoza", u"zoradoza"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(appName(QString::fromUtf16(c.args)), QString::fromUtf16(c.name)) << QString::fromUtf16(c.args).toStdString();
}

// Covers the grouping from two sides: chosen groups are compared field by field, then the whole
// list is checked for completeness, order and sums.
TEST(GroupByApp, GroupsTheRecordedMac)
{
    const QList<Proc> procs = recordedProcs();
    const QList<Group> groups = groupByApp(procs);

    // Not a full list: the Terminal group, for one, has no row, and the loop over all groups
    // further down covers what is left out. "-zsh" and "zsh" are separate groups because the login
    // shell's dash is part of its name. The path is empty when the command of the largest member
    // is not an absolute path, and stops at the bundle when there is one.
    const GroupRow expected[] = {
        {.name = u"macOS (kernel)"_s, .count = 1, .launcher = std::nullopt, .path = u""_s, .pids = {0}},
        {.name = u"launchd"_s, .count = 1, .launcher = std::nullopt, .path = u"/sbin/launchd"_s, .pids = {1}},
        {.name = u"macOS (grafica)"_s, .count = 1, .launcher = std::nullopt,
         .path = u"/System/Library/PrivateFrameworks/SkyLight.framework/Resources/WindowServer"_s, .pids = {148}},
        {.name = u"loginwindow"_s, .count = 1, .launcher = std::nullopt,
         .path = u"/System/Library/CoreServices/loginwindow.app"_s, .pids = {402}},
        {.name = u"login"_s, .count = 2, .launcher = u"Terminale"_s, .path = u""_s, .pids = {1210, 1388}},
        {.name = u"-zsh"_s, .count = 2, .launcher = u"Terminale"_s, .path = u""_s, .pids = {1211, 1389}},
        {.name = u"Claude Code"_s, .count = 1, .launcher = u"Terminale"_s, .path = u""_s, .pids = {1402}},
        {.name = u"Xcode"_s, .count = 2, .launcher = std::nullopt, .path = u"/Applications/Xcode.app"_s,
         .pids = {2210, 2290}},
        // the app's own helpers do not make it "started by Cursor"
        {.name = u"Cursor"_s, .count = 5, .launcher = std::nullopt, .path = u"/Applications/Cursor.app"_s,
         .pids = {2790, 2795, 2801, 2805, 2840}},
        {.name = u"Gradle (build Android)"_s, .count = 1, .launcher = std::nullopt,
         .path = u"/Library/Java/JavaVirtualMachines/zulu-17.jdk/Contents/Home/bin/java"_s, .pids = {3301}},
        {.name = u"Kotlin daemon"_s, .count = 1, .launcher = std::nullopt,
         .path = u"/Library/Java/JavaVirtualMachines/zulu-17.jdk/Contents/Home/bin/java"_s, .pids = {3388}},
        {.name = u"PHPUnit (test)"_s, .count = 2, .launcher = u"Claude Code"_s, .path = u""_s, .pids = {4408, 4410}},
        // the largest shell runs in Cursor's terminal, so the group takes its launcher and path
        {.name = u"zsh"_s, .count = 3, .launcher = u"Cursor"_s, .path = u"/bin/zsh"_s, .pids = {4520, 6100, 6200}},
        {.name = u"Simulatore iOS"_s, .count = 2, .launcher = u"Claude Code"_s, .path = u"/Applications/Xcode.app"_s,
         .pids = {5102, 5130}},
        {.name = u"Server di sviluppo"_s, .count = 2, .launcher = u"Cursor"_s, .path = u""_s, .pids = {6101, 6120}},
        {.name = u"Node.js"_s, .count = 1, .launcher = u"Cursor"_s, .path = u"/opt/homebrew/bin/node"_s, .pids = {6230}},
        {.name = u"Zoradoza"_s, .count = 1, .launcher = std::nullopt, .path = u"/Applications/Zoradoza.app"_s,
         .pids = {6900}},
        {.name = u"top"_s, .count = 1, .launcher = std::nullopt, .path = u"/usr/bin/top"_s, .pids = {6910}},
    };
    for (const GroupRow &want : expected) {
        const Group *group = find(groups, want.name);
        // Ends the test on a missing group, since the next line dereferences the pointer.
        ASSERT_NE(group, nullptr) << want.name.toStdString();
        EXPECT_EQ(row(*group), want);
    }

    // Every process in exactly one group; largest memory first; sums over the members.
    QSet<qint64> seen;
    qint64 total = 0;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        for (const qint64 pid : groups[i].pids) {
            EXPECT_FALSE(seen.contains(pid)) << pid;
            seen.insert(pid);
        }
        total += groups[i].mem;
        if (i > 0) {
            EXPECT_GE(groups[i - 1].mem, groups[i].mem);
        }
    }
    EXPECT_EQ(seen.size(), procs.size());
    // The qint64(0) start value sets the type of the running sum. A plain 0 would make it an int,
    // too small for this table, where Gradle alone holds about 3 GB.
    EXPECT_EQ(total, std::accumulate(procs.begin(), procs.end(), qint64(0), [](qint64 s, const Proc &p) { return s + p.mem; }));
    EXPECT_EQ(groups.first().name, u"Gradle (build Android)"_s);

    // Memory is the sum of both members, 486 MiB and 2944 KiB, while topMem is the largest one
    // alone.
    const Group &phpunit = *find(groups, u"PHPUnit (test)"_s);
    EXPECT_EQ(phpunit.mem, 486LL * 1048576 + 2944LL * 1024);
    EXPECT_DOUBLE_EQ(phpunit.cpu, 99.1);
    EXPECT_EQ(phpunit.elapsed, 45 * 60 + 13);
    EXPECT_EQ(phpunit.topMem, 486LL * 1048576);
    // Stuck because 45 * 60 + 13 = 2713 seconds is over 1800 and 99.1% CPU is over 80.
    EXPECT_TRUE(phpunit.stuck());
    EXPECT_EQ(find(groups, u"Server di sviluppo"_s)->elapsed, 14 * 3600 + 3 * 60 + 29);
}

TEST(GroupByApp, LargestMemberGivesLauncherAndPathEarlierWinsTies)
{
    // Each pair has one process under iTerm and one under Terminal, so the launcher tells which
    // member was chosen. Both Ruby processes have 0 memory and the first, pid 20, is kept. For
    // Python, pid 31 wins with 7 against 5.
    const QList<Proc> procs = {
        {.pid = 10, .ppid = 1, .args = u"/Applications/iTerm.app/Contents/MacOS/iTerm2"_s},
        {.pid = 11, .ppid = 1, .args = u"/System/Applications/Utilities/Terminal.app/Contents/MacOS/Terminal"_s},
        {.pid = 20, .ppid = 10, .cpu = 1, .elapsed = 50, .args = u"/usr/bin/ruby a.rb"_s, .mem = 0},
        {.pid = 21, .ppid = 11, .cpu = 2, .elapsed = 70, .args = u"ruby b.rb"_s, .mem = 0},
        {.pid = 30, .ppid = 10, .args = u"/usr/bin/python3 a.py"_s, .mem = 5},
        {.pid = 31, .ppid = 11, .args = u"python3 b.py"_s, .mem = 7},
    };
    const QList<Group> groups = groupByApp(procs);
    // with no memory figures the first member keeps the role
    EXPECT_EQ(row(*find(groups, u"Ruby"_s)),
              (GroupRow{.name = u"Ruby"_s, .count = 2, .launcher = u"iTerm"_s, .path = u"/usr/bin/ruby"_s, .pids = {20, 21}}));
    // Elapsed time is that of the oldest member, 70 and not 50 or 120, whereas CPU adds up: 1 + 2
    // = 3.
    EXPECT_EQ(find(groups, u"Ruby"_s)->elapsed, 70);
    EXPECT_DOUBLE_EQ(find(groups, u"Ruby"_s)->cpu, 3);
    EXPECT_EQ(find(groups, u"Ruby"_s)->topMem, 0);
    // The path is empty although pid 30 has /usr/bin/python3: launcher and path come from the same
    // member, and a gap is not filled from a smaller one.
    EXPECT_EQ(row(*find(groups, u"Python"_s)),
              (GroupRow{.name = u"Python"_s, .count = 2, .launcher = u"Terminale"_s, .path = u""_s, .pids = {30, 31}}));
}

TEST(GroupByApp, SortsByMemoryKeepingTableOrderOnTies)
{
    // The two "a" processes are apart in the table and add up to 5 + 1 = 6, which places "a"
    // between "b" with 9 and "c" with 5.
    const QList<Proc> procs = {
        {.pid = 2, .args = u"a"_s, .mem = 5},
        {.pid = 3, .args = u"b"_s, .mem = 9},
        {.pid = 4, .args = u"c"_s, .mem = 5},
        {.pid = 5, .args = u"a"_s, .mem = 1},
    };
    QStringList names;
    for (const Group &g : groupByApp(procs))
        names.append(g.name);
    EXPECT_EQ(names, (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    // An empty process table gives an empty list of groups.
    EXPECT_TRUE(groupByApp({}).isEmpty());
}

TEST(LauncherOf, WalksUpToThirtyAncestors)
{
    // pid 1000 with ancestors 1001, 1002, ... each the parent of the one before
    const auto chain = [](int matchAt) {
        // The process under test is first in the list and is not a launcher itself.
        QList<Proc> procs{{.pid = 1000, .ppid = 1001, .args = u"/usr/bin/make"_s}};
        // Forty ancestors reach past the limit, so a miss at 31 is due to the limit and not to the
        // table running out.
        for (int k = 1; k <= 40; ++k) {
            procs.append({.pid = 1000 + k, .ppid = 1000 + k + 1,
                          .args = k == matchAt ? u"/Applications/Cursor.app/Contents/MacOS/Cursor"_s : u"/bin/sh"_s});
        }
        return procs;
    };
    const struct
    {
        // Distance of the Cursor process from pid 1000, where 1 is the direct parent. No ancestor
        // has distance 0, so that row is a chain without a launcher.
        int matchAt;
        std::optional<QString> launcher;
    } cases[] = {
        {1, u"Cursor"_s},
        {30, u"Cursor"_s},
        {31, std::nullopt},
        {0, std::nullopt},
    };
    // One cache serves all rows although the same pids carry different command lines in each.
    // Remembering by pid alone would fail: pid 1001 is Cursor in the first row and /bin/sh in the
    // third, which must find nothing.
    CommandLineCache memory;
    for (const auto &c : cases) {
        const QList<Proc> procs = chain(c.matchAt);
        EXPECT_EQ(launcherOf(procs.first(), pidMap(procs), memory), c.launcher) << c.matchAt;
    }
}

// Covers the ways the climb can end, and which launcher wins when several could match.
TEST(LauncherOf, StopsAtTheRootAMissingParentOrACycle)
{
    // In each row the first process is the one looked up and the rest are its possible ancestors.
    // Pid 1 is not examined even when its command line would match. In the cycle 51 and 52 are
    // each other's parent, so the walk needs a bound of its own to finish. The codex binary inside
    // the iTerm bundle matches two launcher rows, and the Codex one is tried first.
    const struct
    {
        const char *what;
        QList<Proc> procs;
        // Holds the launcher's display name, which can differ from the group name: Terminal is
        // shown as "Terminale" here but grouped as "Terminal".
        std::optional<QString> launcher;
    } cases[] = {
        {"the process itself is not examined",
         {{.pid = 50, .ppid = 1, .args = u"/Applications/Cursor.app/Contents/MacOS/Cursor"_s}},
         std::nullopt},
        {"pid 1 ends the walk",
         {{.pid = 50, .ppid = 1, .args = u"x"_s}, {.pid = 1, .ppid = 0, .args = u"/Applications/Cursor.app/x"_s}},
         std::nullopt},
        {"missing parent", {{.pid = 50, .ppid = 49, .args = u"x"_s}}, std::nullopt},
        {"cycle without a match",
         {{.pid = 50, .ppid = 51, .args = u"x"_s}, {.pid = 51, .ppid = 52, .args = u"y"_s}, {.pid = 52, .ppid = 51, .args = u"z"_s}},
         std::nullopt},
        {"the nearest ancestor wins",
         {{.pid = 50, .ppid = 51, .args = u"x"_s},
          {.pid = 51, .ppid = 52, .args = u"/System/Applications/Utilities/Terminal.app/Contents/MacOS/Terminal"_s},
          {.pid = 52, .ppid = 1, .args = u"/Applications/Cursor.app/Contents/MacOS/Cursor"_s}},
         u"Terminale"_s},
        {"rows are tried in order",
         {{.pid = 50, .ppid = 51, .args = u"x"_s}, {.pid = 51, .ppid = 1, .args = u"/Applications/iTerm.app/Contents/MacOS/codex"_s}},
         u"Codex"_s},
        {"Xcode itself, not a tool inside its bundle",
         {{.pid = 50, .ppid = 51, .args = u"x"_s},
          {.pid = 51, .ppid = 1, .args = u"/Applications/Xcode.app/Contents/Developer/usr/bin/xcodebuild"_s}},
         std::nullopt},
    };
    CommandLineCache memory;
    for (const auto &c : cases)
        EXPECT_EQ(launcherOf(c.procs.first(), pidMap(c.procs), memory), c.launcher) << c.what;
}

TEST(Group, ProtectedAndStuck)
{
    // Both stuck limits are strict: 1801 seconds at 80.1% counts, while exactly 80.0% or exactly
    // 1800 seconds does not. The name counts too: Java can be stuck, but Xcode and Claude Code are
    // not, however long and hard they work. Zoradoza is listed in both spellings because its Mac
    // bundle and its Linux binary give names that differ in case.
    const struct
    {
        Group group;
        bool isProtected;
        bool stuck;
    } cases[] = {
        {{.name = u"Finder"_s}, true, false},
        {{.name = u"macOS (kernel)"_s}, true, false},
        {{.name = u"Zoradoza"_s}, true, false},
        {{.name = u"zoradoza"_s}, true, false},
        {{.name = u"Linux (kernel)"_s}, true, false},
        {{.name = u"Linux (grafica)"_s}, true, false},
        {{.name = u"systemd"_s}, true, false},
        {{.name = u"gnome-session-binary"_s}, true, false},
        {{.name = u"dbus-broker"_s}, true, false},
        {{.name = u"Xcode"_s, .elapsed = 9000, .cpu = 300}, false, false},
        {{.name = u"PHPUnit (test)"_s, .elapsed = 1801, .cpu = 80.1}, false, true},
        {{.name = u"PHPUnit (test)"_s, .elapsed = 1801, .cpu = 80.0}, false, false},
        {{.name = u"PHPUnit (test)"_s, .elapsed = 1800, .cpu = 99}, false, false},
        {{.name = u"Java"_s, .elapsed = 4000, .cpu = 120}, false, true},
        {{.name = u"Claude Code"_s, .elapsed = 4000, .cpu = 120}, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.group.isProtected(), c.isProtected) << c.group.name.toStdString();
        // Protection and being stuck are checked on every row, so a row added for one must state
        // the right answer for the other.
        EXPECT_EQ(c.group.stuck(), c.stuck) << c.group.name.toStdString();
    }
}

TEST(ClosableNames, DeveloperToolsAndRuntimesButNotTheAgent)
{
    // Compared as a whole set, so adding or dropping a name fails until this list is updated,
    // while order is irrelevant. The names must match what appName returns letter for letter, as
    // "Docker / macchina virtuale" does.
    const QSet<QString> expected{
        u"Docker / macchina virtuale"_s, u"Gradle (build Android)"_s, u"Kotlin daemon"_s, u"Simulatore iOS"_s,
        u"Emulatore Android"_s, u"PHPUnit (test)"_s, u"Dart / Flutter"_s, u"Server di sviluppo"_s,
        u"Java"_s, u"Node.js"_s, u"Python"_s, u"PHP"_s, u"Ruby"_s,
    };
    EXPECT_EQ(closableNames(), expected);
}

} // namespace
