#include "app/cleanup/clean.h"
#include "app/platform/error.h"
#include "tests/support/async.h"
#include "tests/support/files.h"
#include "tests/support/tools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace zoradoza::cleanup {
namespace {

using test::await;
using test::git;
using test::writeFile;

// Every object below `root` without following links: files with their content, folders, and
// links with their target. Comparing two of these shows exactly what moved.
using Tree = QMap<QString, QString>;

Tree tree(const QString &root)
{
    Tree result;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = path.mid(root.size() + 1);
        if (info.isSymLink()) {
            result.insert(name, QStringLiteral("-> ") + info.symLinkTarget());
        } else if (info.isDir()) {
            result.insert(name, QStringLiteral("<dir>"));
        } else {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error("unreadable test file");
            result.insert(name, QString::fromUtf8(file.readAll()));
        }
    }
    return result;
}

// `tree` after moving `from` (and everything below it) to `to`, both relative to its root.
Tree moved(Tree before, const QString &from, const QString &to)
{
    Tree after;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() == from)
            after.insert(to, it.value());
        else if (it.key().startsWith(from + u'/'))
            after.insert(to + it.key().mid(from.size()), it.value());
        else
            after.insert(it.key(), it.value());
    }
    return after;
}

Candidate candidate(const QString &mode, const QStringList &paths, const QString &label = QStringLiteral("voce"),
                    std::optional<QString> identifier = std::nullopt)
{
    return {
        .entry = {.name = label, .after = QStringLiteral("Si rigenera."), .mode = mode, .risk = Risk::green},
        .label = label,
        .paths = paths,
        .identifier = std::move(identifier),
        .sizeBytes = 1000,
    };
}

QStringList labels(const QList<Candidate> &candidates)
{
    QStringList result;
    for (const Candidate &c : candidates)
        result.append(c.label);
    return result;
}

// A temporary home with substitute tools. The macOS way runs everywhere: its Trash is a
// plain folder and the Finder is a substitute osascript.
struct MacCleaning : ::testing::Test
{
    QTemporaryDir dir;
    QString home = dir.filePath(QStringLiteral("home"));
    test::ToolRoot tools;
    QDateTime now = QDateTime::fromMSecsSinceEpoch(1718000000000);

    MacCleaning()
    {
        QDir().mkpath(home + QStringLiteral("/.Trash"));
        // Like the real Finder asked for something that is not there, this one fails.
        tools.add(QStringLiteral("/usr/bin/osascript"), QString(), 1);
    }

    QString at(const QString &relative) const { return home + u'/' + relative; }

    CleanInput input() const
    {
        return {.home = home, .platform = Platform::Mac, .runner = Runner(tools.path()), .xdg = XdgDirs::defaults(home),
                .clock = [this] { return now; }};
    }

    QList<Candidate> run(QList<Candidate> candidates) { return await(clean(std::move(candidates), input())); }
};

TEST_F(MacCleaning, MovesOnlyTheTickedPathsIntoTheTrashByRenaming)
{
    writeFile(at(QStringLiteral("dev/old/node_modules/lib/index.js")), "module");
    writeFile(at(QStringLiteral("dev/old/package.json")), "{}");
    writeFile(at(QStringLiteral("dev/live/node_modules/x.js")), "live");
    writeFile(at(QStringLiteral("Library/Caches/Homebrew/bottle.tar.gz")), "bottle");
    writeFile(at(QStringLiteral("Library/Caches/pip/wheel")), "wheel");
    writeFile(at(QStringLiteral("Library/Caches/keep")), "keep");
    const Tree before = tree(home);

    const QList<Candidate> untouched = run({
        candidate(QStringLiteral("projects"), {at(QStringLiteral("dev/old/node_modules"))}),
        candidate(QStringLiteral("trash"), {at(QStringLiteral("Library/Caches/Homebrew")), at(QStringLiteral("Library/Caches/pip"))}),
    });

    EXPECT_TRUE(untouched.isEmpty()) << labels(untouched).join(u',').toStdString();
    Tree expected = moved(before, QStringLiteral("dev/old/node_modules"), QStringLiteral(".Trash/node_modules"));
    expected = moved(expected, QStringLiteral("Library/Caches/Homebrew"), QStringLiteral(".Trash/Homebrew"));
    expected = moved(expected, QStringLiteral("Library/Caches/pip"), QStringLiteral(".Trash/pip"));
    EXPECT_EQ(tree(home), expected);
    EXPECT_TRUE(tools.calls(QStringLiteral("/usr/bin/osascript")).isEmpty()) << "a rename needs no Finder";
}

TEST_F(MacCleaning, ANameTakenInTheTrashGetsTheNextFreeMillisecond)
{
    // Already in the Trash: a folder, a file with the time suffix, and a link that leads nowhere
    // (still something that a rename must not replace).
    writeFile(at(QStringLiteral(".Trash/node_modules/old.js")), "old");
    writeFile(at(QStringLiteral(".Trash/node_modules 1718000000000")), "older");
    ASSERT_TRUE(QFile::link(at(QStringLiteral("nowhere")), at(QStringLiteral(".Trash/cache"))));
    for (const QString &project : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        writeFile(at(QStringLiteral("dev/") + project + QStringLiteral("/node_modules/index.js")), project.toUtf8());
    writeFile(at(QStringLiteral("Library/cache")), "cache file");
    const Tree before = tree(home);

    const QList<Candidate> untouched = run({
        candidate(QStringLiteral("projects"), {at(QStringLiteral("dev/a/node_modules"))}),
        candidate(QStringLiteral("projects"), {at(QStringLiteral("dev/b/node_modules"))}),
        candidate(QStringLiteral("projects"), {at(QStringLiteral("dev/c/node_modules"))}),
        candidate(QStringLiteral("trash"), {at(QStringLiteral("Library/cache"))}),
    });

    EXPECT_TRUE(untouched.isEmpty());
    Tree expected = moved(before, QStringLiteral("dev/a/node_modules"), QStringLiteral(".Trash/node_modules 1718000000001"));
    expected = moved(expected, QStringLiteral("dev/b/node_modules"), QStringLiteral(".Trash/node_modules 1718000000002"));
    expected = moved(expected, QStringLiteral("dev/c/node_modules"), QStringLiteral(".Trash/node_modules 1718000000003"));
    expected = moved(expected, QStringLiteral("Library/cache"), QStringLiteral(".Trash/cache 1718000000000"));
    EXPECT_EQ(tree(home), expected);
}

TEST_F(MacCleaning, LinksMoveAsThemselvesAndAwkwardNamesAreJustNames)
{
    // A dependency folder holding a link to the home folder, a cache that is itself a link to
    // a folder elsewhere in the home, and a name no shell would survive.
    writeFile(at(QStringLiteral("dev/old/node_modules/pkg/index.js")), "pkg");
    ASSERT_TRUE(QFile::link(home, at(QStringLiteral("dev/old/node_modules/pkg/home"))));
    writeFile(at(QStringLiteral("Documents/tesi.tex")), "my thesis");
    QDir().mkpath(at(QStringLiteral("Library/Caches")));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("Documents")), at(QStringLiteral("Library/Caches/linked"))));
    const QString awkward = QStringLiteral("Library/Caches/it's \"odd\" \\ $(rm -rf ~)\nline");
    writeFile(at(awkward + QStringLiteral("/blob")), "blob");
    const Tree before = tree(home);

    const QList<Candidate> untouched = run({
        candidate(QStringLiteral("projects"), {at(QStringLiteral("dev/old/node_modules"))}),
        candidate(QStringLiteral("trash"), {at(QStringLiteral("Library/Caches/linked")), at(awkward)}),
    });

    EXPECT_TRUE(untouched.isEmpty()) << labels(untouched).join(u',').toStdString();
    Tree expected = moved(before, QStringLiteral("dev/old/node_modules"), QStringLiteral(".Trash/node_modules"));
    expected = moved(expected, QStringLiteral("Library/Caches/linked"), QStringLiteral(".Trash/linked"));
    expected = moved(expected, awkward, QStringLiteral(".Trash/") + awkward.section(u'/', -1));
    EXPECT_EQ(tree(home), expected);
    EXPECT_EQ(QFileInfo(at(QStringLiteral(".Trash/linked"))).symLinkTarget(), at(QStringLiteral("Documents")));
}

TEST(FinderDeleteScript, CarriesThePathAsOneStringLiteral)
{
    const struct
    {
        QString path;
        QString literal;
    } rows[] = {
        {QStringLiteral("/Users/ada/dev/app/node_modules"), QStringLiteral("\"/Users/ada/dev/app/node_modules\"")},
        {QStringLiteral("/Volumes/Dati/my cache"), QStringLiteral("\"/Volumes/Dati/my cache\"")},
        {QStringLiteral("/tmp/a\") & (do shell script \"rm -rf ~"),
         QStringLiteral("\"/tmp/a\\\") & (do shell script \\\"rm -rf ~\"")},
        {QStringLiteral("/tmp/back\\slash\\"), QStringLiteral("\"/tmp/back\\\\slash\\\\\"")},
        {QStringLiteral("/tmp/two\nlines"), QStringLiteral("\"/tmp/two\\nlines\"")},
        {QStringLiteral("/tmp/perché è così"), QStringLiteral("\"/tmp/perché è così\"")},
    };
    for (const auto &row : rows) {
        const QString script = finderDeleteScript(row.path);
        EXPECT_EQ(script, QStringLiteral("tell application \"Finder\" to delete (POSIX file ") + row.literal + u')');
        // Read back as a string literal, it is the path again and nothing after it.
        const QJsonArray back = QJsonDocument::fromJson(QByteArray("[") + row.literal.toUtf8() + "]").array();
        EXPECT_EQ(back.size(), 1);
        EXPECT_EQ(back.at(0).toString(), row.path);
    }
}

TEST_F(MacCleaning, WhenTheRenameFailsTheFinderIsAskedAndItsFailureLeavesTheItemUntouched)
{
    const struct
    {
        int finderExit;
        bool untouched;
    } rows[] = {{0, false}, {1, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.finderExit);
        // No Trash folder: the rename cannot succeed.
        QDir(at(QStringLiteral(".Trash"))).removeRecursively();
        const QString path = at(QStringLiteral("Library/Caches/it's \"odd\" \\ name"));
        writeFile(path + QStringLiteral("/blob"));
        test::ToolRoot finder;
        finder.add(QStringLiteral("/usr/bin/osascript"), QString(), row.finderExit);
        CleanInput in = input();
        in.runner = Runner(finder.path());
        const Tree before = tree(home);

        const QList<Candidate> untouched = await(clean({candidate(QStringLiteral("trash"), {path})}, in));

        EXPECT_EQ(untouched.size(), row.untouched ? 1 : 0);
        const QList<QStringList> calls = finder.calls(QStringLiteral("/usr/bin/osascript"));
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0], (QStringList{QStringLiteral("-e"), finderDeleteScript(path)}));
        // The substitute Finder did nothing, and nothing else was touched on its behalf.
        EXPECT_EQ(tree(home), before);
    }
}

TEST_F(MacCleaning, AProtectedPathStopsItsCandidateAtThatPath)
{
    writeFile(at(QStringLiteral("Library/Caches/first/a")), "a");
    writeFile(at(QStringLiteral("Pictures/Vacanze/mare.jpg")), "photo");
    writeFile(at(QStringLiteral("Library/Caches/last/b")), "b");
    writeFile(at(QStringLiteral("dev/app/.git/objects/pack")), "pack");
    writeFile(at(QStringLiteral("Library/Mail/V10/inbox")), "mail");
    const Tree before = tree(home);

    const QList<Candidate> untouched = run({
        candidate(QStringLiteral("trash"),
                  {at(QStringLiteral("Library/Caches/first")), at(QStringLiteral("Pictures/Vacanze")),
                   at(QStringLiteral("Library/Caches/last"))},
                  QStringLiteral("cache e foto")),
        candidate(QStringLiteral("trash"), {home}, QStringLiteral("la home")),
        candidate(QStringLiteral("trash"), {home + u'/'}, QStringLiteral("la home con la barra")),
        candidate(QStringLiteral("projects"), {at(QStringLiteral("dev/app/.git/objects"))}, QStringLiteral("git")),
        candidate(QStringLiteral("trash"), {at(QStringLiteral("Library"))}, QStringLiteral("contiene la posta")),
        candidate(QStringLiteral("trash"), {QString()}, QStringLiteral("vuoto")),
    });

    EXPECT_EQ(labels(untouched), (QStringList{QStringLiteral("cache e foto"), QStringLiteral("la home"),
                                              QStringLiteral("la home con la barra"), QStringLiteral("git"),
                                              QStringLiteral("contiene la posta"), QStringLiteral("vuoto")}));
    // Only the path before the protected one went.
    EXPECT_EQ(tree(home), moved(before, QStringLiteral("Library/Caches/first"), QStringLiteral(".Trash/first")));
    EXPECT_TRUE(tools.calls(QStringLiteral("/usr/bin/osascript")).isEmpty());
}

TEST_F(MacCleaning, ReportedCandidatesAndUnknownModesAreNeverTouched)
{
    writeFile(at(QStringLiteral(".Trash/old.dmg")), "dmg");
    writeFile(at(QStringLiteral("Downloads/Xcode.xip")), "xip");
    const Tree before = tree(home);

    const QList<Candidate> untouched = run({
        candidate(QStringLiteral("report"), {at(QStringLiteral(".Trash"))}),
        candidate(QStringLiteral("report"), {at(QStringLiteral("Downloads/Xcode.xip"))}),
        candidate(QStringLiteral("Trash"), {at(QStringLiteral("Downloads/Xcode.xip"))}),
    });

    EXPECT_TRUE(untouched.isEmpty());
    EXPECT_EQ(tree(home), before);
}

TEST_F(MacCleaning, AFailureIsConfinedToItsCandidateAndTheRestGoOnInOrder)
{
    writeFile(at(QStringLiteral("Library/Caches/one/x")), "1");
    writeFile(at(QStringLiteral("Library/Caches/two/y")), "2");
    const Tree before = tree(home);

    const QList<Candidate> untouched = run({
        candidate(QStringLiteral("trash"), {at(QStringLiteral("Library/Caches/gone"))}, QStringLiteral("sparito")),
        candidate(QStringLiteral("trash"), {at(QStringLiteral("Library/Caches/one"))}, QStringLiteral("uno")),
        candidate(QStringLiteral("simruntime"), {}, QStringLiteral("senza id")),
        candidate(QStringLiteral("trash"), {at(QStringLiteral("Library/Caches/two"))}, QStringLiteral("due")),
    });

    EXPECT_EQ(labels(untouched), (QStringList{QStringLiteral("sparito"), QStringLiteral("senza id")}));
    Tree expected = moved(before, QStringLiteral("Library/Caches/one"), QStringLiteral(".Trash/one"));
    expected = moved(expected, QStringLiteral("Library/Caches/two"), QStringLiteral(".Trash/two"));
    EXPECT_EQ(tree(home), expected);
}

// Tools own what they created: cleaning runs their delete commands with exact arguments.
TEST(ToolCleaning, RunsEachToolsOwnDeleteCommand)
{
    const QString runtime = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-17-0");
    const struct
    {
        const char *name;
        QString mode;
        std::optional<QString> identifier;
        QString tool;    // the substitute installed, none when empty
        int exitCode;
        QList<QStringList> calls;
        bool untouched;
    } rows[] = {
        {"simctl", QStringLiteral("simctl"), {}, QStringLiteral("/usr/bin/xcrun"), 0,
         {{QStringLiteral("simctl"), QStringLiteral("delete"), QStringLiteral("unavailable")}}, false},
        {"simctl failing", QStringLiteral("simctl"), {}, QStringLiteral("/usr/bin/xcrun"), 1,
         {{QStringLiteral("simctl"), QStringLiteral("delete"), QStringLiteral("unavailable")}}, true},
        {"no xcrun", QStringLiteral("simctl"), {}, QString(), 0, {}, true},
        {"runtime", QStringLiteral("simruntime"), runtime, QStringLiteral("/usr/bin/xcrun"), 0,
         {{QStringLiteral("simctl"), QStringLiteral("runtime"), QStringLiteral("delete"), runtime}}, false},
        {"runtime failing", QStringLiteral("simruntime"), runtime, QStringLiteral("/usr/bin/xcrun"), 72,
         {{QStringLiteral("simctl"), QStringLiteral("runtime"), QStringLiteral("delete"), runtime}}, true},
        {"runtime without identifier", QStringLiteral("simruntime"), {}, QStringLiteral("/usr/bin/xcrun"), 0, {}, true},
        {"docker", QStringLiteral("docker"), {}, QStringLiteral("/usr/local/bin/docker"), 0,
         {{QStringLiteral("system"), QStringLiteral("prune"), QStringLiteral("-af")}}, false},
        {"docker from Homebrew", QStringLiteral("docker"), {}, QStringLiteral("/opt/homebrew/bin/docker"), 0,
         {{QStringLiteral("system"), QStringLiteral("prune"), QStringLiteral("-af")}}, false},
        {"docker failing", QStringLiteral("docker"), {}, QStringLiteral("/usr/local/bin/docker"), 1,
         {{QStringLiteral("system"), QStringLiteral("prune"), QStringLiteral("-af")}}, true},
        {"docker removed since the scan", QStringLiteral("docker"), {}, QString(), 0, {}, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir home;
        test::ToolRoot tools;
        if (!row.tool.isEmpty())
            tools.addScript(row.tool, QStringLiteral("echo 'refused' >&2\nexit %1\n").arg(row.exitCode));
        const CleanInput in{.home = home.path(), .platform = Platform::Mac, .runner = Runner(tools.path()),
                            .xdg = XdgDirs::defaults(home.path())};

        const QList<Candidate> untouched
            = await(clean({candidate(row.mode, {}, QStringLiteral("voce"), row.identifier)}, in));

        EXPECT_EQ(untouched.size(), row.untouched ? 1 : 0);
        if (!row.tool.isEmpty()) {
            EXPECT_EQ(tools.calls(row.tool), row.calls);
        }
    }
}

TEST(ToolCleaning, OkNamesTheToolItsArgumentsAndWhatItSaid)
{
    test::ToolRoot tools;
    tools.addScript(QStringLiteral("/usr/bin/xcrun"), QStringLiteral("echo 'Invalid device: booted' >&2\nexit 1\n"));
    try {
        await(_ok(Runner(tools.path()), QStringLiteral("/usr/bin/xcrun"), {QStringLiteral("simctl"), QStringLiteral("delete")}));
        FAIL() << "a failing tool must fail _ok";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("/usr/bin/xcrun simctl delete: Invalid device: booted"));
    }
}

// Worktrees on real repositories made by the test, with the real git.
struct WorktreeCleaning : MacCleaning
{
    QString repo = at(QStringLiteral("dev/app"));


    QString worktrees()
    {
        QProcess process;
        process.start(QStringLiteral("/usr/bin/git"), {QStringLiteral("-C"), repo, QStringLiteral("worktree"), QStringLiteral("list")});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // A repository on "main" with one commit and a worktree on a branch at the same commit.
    QString makeWorktree(const QString &name)
    {
        if (!QFileInfo::exists(repo + QStringLiteral("/.git"))) {
            writeFile(repo + QStringLiteral("/README.md"), "app");
            git(repo, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
            git(repo, {QStringLiteral("add"), QStringLiteral(".")});
            git(repo, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")});
        }
        const QString folder = at(QStringLiteral("dev/app/.worktrees/") + name);
        git(repo, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"), name, folder});
        return folder;
    }

    CleanInput withGit() const
    {
        CleanInput in = input();
        in.runner = Runner(); // the real git; the Trash needs no Finder here
        return in;
    }
};

TEST_F(WorktreeCleaning, AMergedCleanWorktreeGoesToTheTrashAndItsRecordIsPruned)
{
    const QString folder = makeWorktree(QStringLiteral("feature"));
    // Regenerable ignored output may go with it.
    writeFile(repo + QStringLiteral("/.gitignore"), "node_modules/\n");
    git(repo, {QStringLiteral("add"), QStringLiteral(".gitignore")});
    git(repo, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("ignore")});
    git(folder, {QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("main")});
    writeFile(folder + QStringLiteral("/node_modules/dep.js"), "dep");
    ASSERT_TRUE(worktrees().contains(folder));
    const Tree before = tree(folder);

    const QList<Candidate> untouched = await(clean({candidate(QStringLiteral("worktrees"), {folder})}, withGit()));

    EXPECT_TRUE(untouched.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
    Tree inTrash = tree(at(QStringLiteral(".Trash/feature")));
    EXPECT_EQ(inTrash, before);
    EXPECT_FALSE(worktrees().contains(folder)) << worktrees().toStdString();
    EXPECT_TRUE(QFileInfo::exists(repo + QStringLiteral("/README.md")));
}

TEST_F(WorktreeCleaning, AWorktreeThatChangedSinceTheScanIsLeftAlone)
{
    const struct
    {
        const char *name;
        std::function<void(WorktreeCleaning &, const QString &)> change;
    } rows[] = {
        {"edited", [](WorktreeCleaning &, const QString &folder) { writeFile(folder + QStringLiteral("/README.md"), "edited"); }},
        {"untracked", [](WorktreeCleaning &, const QString &folder) { writeFile(folder + QStringLiteral("/notes.txt"), "mine"); }},
        {"unmerged commit",
         [](WorktreeCleaning &, const QString &folder) {
             writeFile(folder + QStringLiteral("/feature.txt"), "work");
             git(folder, {QStringLiteral("add"), QStringLiteral("feature.txt")});
             git(folder, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("work")});
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = makeWorktree(QString::fromLatin1(row.name).replace(u' ', u'-'));
        row.change(*this, folder);
        const Tree before = tree(folder);

        const QList<Candidate> untouched = await(clean({candidate(QStringLiteral("worktrees"), {folder})}, withGit()));

        EXPECT_EQ(untouched.size(), 1);
        EXPECT_EQ(tree(folder), before);
        EXPECT_TRUE(tree(at(QStringLiteral(".Trash"))).isEmpty());
        EXPECT_TRUE(worktrees().contains(folder));
    }
}

TEST_F(WorktreeCleaning, AWorktreeCandidateIsExactlyOneFolder)
{
    const QString first = makeWorktree(QStringLiteral("one"));
    const QString second = makeWorktree(QStringLiteral("two"));
    const Tree before = tree(home);

    const QList<Candidate> untouched = await(clean(
        {candidate(QStringLiteral("worktrees"), {first, second}), candidate(QStringLiteral("worktrees"), {})}, withGit()));

    EXPECT_EQ(untouched.size(), 2);
    EXPECT_EQ(tree(home), before);
}

// The Linux way goes through Qt to the freedesktop Trash, which Qt finds from HOME and
// XDG_DATA_HOME; the test points both into its own folder and works from a folder of its own.
struct LinuxCleaning : ::testing::Test
{
    QTemporaryDir dir;
    QString home = dir.filePath(QStringLiteral("home"));
    QString dataHome = dir.filePath(QStringLiteral("home/.local/share"));
    QString workDir = dir.filePath(QStringLiteral("work"));
    QByteArray savedHome = qgetenv("HOME");
    QByteArray savedData = qgetenv("XDG_DATA_HOME");
    QString savedCwd = QDir::currentPath();

    LinuxCleaning()
    {
        QDir().mkpath(home);
        QDir().mkpath(workDir);
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        QDir::setCurrent(workDir);
    }
    ~LinuxCleaning() override
    {
        QDir::setCurrent(savedCwd);
        qputenv("HOME", savedHome);
        if (savedData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedData);
    }

    QString at(const QString &relative) const { return home + u'/' + relative; }

    CleanInput input() const
    {
        XdgDirs xdg = XdgDirs::defaults(home);
        xdg.dataHome = dataHome;
        xdg.pictures = at(QStringLiteral("Immagini"));
        return {.home = home, .platform = Platform::Linux, .runner = Runner(), .xdg = xdg};
    }
};

TEST_F(LinuxCleaning, MovesToTheHomeTrashRestorablyEvenBeforeTheTrashExists)
{
    // A fresh home: no ~/.local/share yet.
    writeFile(at(QStringLiteral(".cache/pip/http/blob")), "pip");
    writeFile(at(QStringLiteral("dev/old/target/debug/app")), "binary");
    writeFile(at(QStringLiteral("dev/old/Cargo.toml")), "[package]");
    const Tree before = tree(home);

    const QList<Candidate> untouched = await(clean(
        {candidate(QStringLiteral("trash"), {at(QStringLiteral(".cache/pip"))}),
         candidate(QStringLiteral("projects"), {at(QStringLiteral("dev/old/target"))})},
        input()));

    EXPECT_TRUE(untouched.isEmpty());
    Tree after = tree(home);
    // Each item is in Trash/files under a unique name, with an info file naming where it was.
    Tree expected = before;
    for (const QString &item : {QStringLiteral(".cache/pip"), QStringLiteral("dev/old/target")}) {
        const QDir files(dataHome + QStringLiteral("/Trash/files"));
        const QStringList named = files.entryList({item.section(u'/', -1) + u'*'}, QDir::AllEntries | QDir::NoDotAndDotDot);
        ASSERT_EQ(named.size(), 1) << item.toStdString();
        const QString inTrash = QStringLiteral(".local/share/Trash/files/") + named.first();
        expected = moved(expected, item, inTrash);
        const QString info = QStringLiteral(".local/share/Trash/info/") + named.first() + QStringLiteral(".trashinfo");
        ASSERT_TRUE(after.contains(info));
        EXPECT_TRUE(after.value(info).contains(QStringLiteral("Path=") + QString::fromLatin1(QUrl::toPercentEncoding(at(item), "/"))));
        expected.insert(info, after.value(info));
    }
    for (const QString &folder : {QStringLiteral(".local"), QStringLiteral(".local/share"), QStringLiteral(".local/share/Trash"),
                                 QStringLiteral(".local/share/Trash/files"), QStringLiteral(".local/share/Trash/info")})
        expected.insert(folder, QStringLiteral("<dir>"));
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(tree(workDir).isEmpty());
}

TEST_F(LinuxCleaning, ALinkGoesToTheTrashWithoutWhatItPointsTo)
{
    writeFile(at(QStringLiteral("Documents/tesi.tex")), "my thesis");
    QDir().mkpath(at(QStringLiteral(".cache")));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("Documents")), at(QStringLiteral(".cache/linked"))));

    const QList<Candidate> untouched
        = await(clean({candidate(QStringLiteral("trash"), {at(QStringLiteral(".cache/linked"))})}, input()));

    EXPECT_TRUE(untouched.isEmpty());
    EXPECT_FALSE(QFileInfo(at(QStringLiteral(".cache/linked"))).isSymLink());
    const QFileInfoList trashed = QDir(dataHome + QStringLiteral("/Trash/files")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    ASSERT_EQ(trashed.size(), 1);
    EXPECT_TRUE(trashed.first().isSymLink());
    EXPECT_EQ(tree(at(QStringLiteral("Documents"))), (Tree{{QStringLiteral("tesi.tex"), QStringLiteral("my thesis")}}));
}

TEST_F(LinuxCleaning, AnItemThatCannotReachATrashStaysWhereItIs)
{
    // The home Trash cannot be made: Qt would move the item into the working directory.
    writeFile(dataHome + QStringLiteral("/Trash"), "not a folder");
    writeFile(at(QStringLiteral(".cache/yarn/v6/pkg")), "yarn");
    const Tree before = tree(home);

    const QList<Candidate> untouched
        = await(clean({candidate(QStringLiteral("trash"), {at(QStringLiteral(".cache/yarn"))})}, input()));

    EXPECT_EQ(untouched.size(), 1);
    EXPECT_EQ(tree(home), before);
    EXPECT_TRUE(tree(workDir).isEmpty());
}

TEST_F(LinuxCleaning, ProtectedFoldersAreNeverMoved)
{
    writeFile(at(QStringLiteral(".ssh/id_ed25519")), "key");
    writeFile(at(QStringLiteral("Immagini/gatto.png")), "cat");
    writeFile(dataHome + QStringLiteral("/keyrings/login.keyring"), "secret");
    writeFile(at(QStringLiteral(".gnupg/pubring.kbx")), "ring");
    const Tree before = tree(home);

    const QList<Candidate> untouched = await(clean(
        {candidate(QStringLiteral("trash"), {at(QStringLiteral(".ssh"))}),
         candidate(QStringLiteral("trash"), {at(QStringLiteral("Immagini"))}),
         candidate(QStringLiteral("trash"), {dataHome + QStringLiteral("/keyrings")}),
         candidate(QStringLiteral("trash"), {dataHome}),
         candidate(QStringLiteral("projects"), {at(QStringLiteral(".gnupg/pubring.kbx"))})},
        input()));

    EXPECT_EQ(untouched.size(), 5);
    EXPECT_EQ(tree(home), before);
}

} // namespace
} // namespace zoradoza::cleanup
