#include "app/cleanup/clean.h"
#include "app/cleanup/scan.h"
#include "app/platform/error.h"
#include "app/platform/trash.h"
#include "tests/support/async.h"
#include "tests/support/files.h"
#include "tests/support/isolated.h"
#include "tests/support/olddisk.h"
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
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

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

Candidate candidate(Mode mode, const QStringList &paths, const QString &label = QStringLiteral("voce"),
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

QStringList labels(const QList<Untouched> &untouched)
{
    QStringList result;
    for (const Untouched &item : untouched)
        result.append(item.candidate.label);
    return result;
}

// The candidate as a scan leaves it: what each of its paths leads to now is recorded.
Candidate scanned(Candidate candidate, const QString &home)
{
    for (const QString &path : std::as_const(candidate.paths))
        candidate.seen.append(recordChain(home, path).value_or(IdChain{}));
    return candidate;
}

// A temporary home with substitute tools. The macOS way runs everywhere: its Trash is a
// plain folder.
struct MacHome
{
    QTemporaryDir dir;
    QString home = dir.filePath(QStringLiteral("home"));
    test::ToolRoot tools;
    QDateTime now = QDateTime::fromMSecsSinceEpoch(1718000000000);

    MacHome()
    {
        QDir().mkpath(home + QStringLiteral("/.Trash"));
        // The Finder is never asked: a substitute that would record it.
        tools.add(QStringLiteral("/usr/bin/osascript"), QString(), 1);
    }

    QString at(const QString &relative) const { return home + u'/' + relative; }

    CleanOptions input() const
    {
        return {.places = Places::under(home, Platform::Mac), .runner = Runner(tools.path()), .clock = [this] { return now; }};
    }

    // Cleans the candidates as a scan would have left them now.
    QList<Untouched> run(QList<Candidate> candidates)
    {
        for (Candidate &candidate : candidates)
            candidate = scanned(candidate, home);
        return await(clean(std::move(candidates), input()));
    }
};

struct MacCleaning : ::testing::Test, MacHome
{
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

    const QList<Untouched> untouched = run({
        candidate(Mode::projects, {at(QStringLiteral("dev/old/node_modules"))}),
        candidate(Mode::trash, {at(QStringLiteral("Library/Caches/Homebrew")), at(QStringLiteral("Library/Caches/pip"))}),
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

    const QList<Untouched> untouched = run({
        candidate(Mode::projects, {at(QStringLiteral("dev/a/node_modules"))}),
        candidate(Mode::projects, {at(QStringLiteral("dev/b/node_modules"))}),
        candidate(Mode::projects, {at(QStringLiteral("dev/c/node_modules"))}),
        candidate(Mode::trash, {at(QStringLiteral("Library/cache"))}),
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

    const QList<Untouched> untouched = run({
        candidate(Mode::projects, {at(QStringLiteral("dev/old/node_modules"))}),
        candidate(Mode::trash, {at(QStringLiteral("Library/Caches/linked")), at(awkward)}),
    });

    EXPECT_TRUE(untouched.isEmpty()) << labels(untouched).join(u',').toStdString();
    Tree expected = moved(before, QStringLiteral("dev/old/node_modules"), QStringLiteral(".Trash/node_modules"));
    expected = moved(expected, QStringLiteral("Library/Caches/linked"), QStringLiteral(".Trash/linked"));
    expected = moved(expected, awkward, QStringLiteral(".Trash/") + awkward.section(u'/', -1));
    EXPECT_EQ(tree(home), expected);
    EXPECT_EQ(QFileInfo(at(QStringLiteral(".Trash/linked"))).symLinkTarget(), at(QStringLiteral("Documents")));
}

// The Trash is checked like every folder that receives the user's things: a missing one is made
// 0700, one that is a link, a file, someone else's or read-only receives nothing, and no other
// program is asked to move the item by its path instead.
TEST_F(MacCleaning, TheTrashIsUsedOnlyWhenItIsTheUsersOwnFolder)
{
    const struct
    {
        const char *name;
        std::function<void(MacHome &)> prepare;
        bool moves;
    } rows[] = {
        {"missing", [](MacHome &t) { QDir(t.at(QStringLiteral(".Trash"))).removeRecursively(); }, true},
        {"a link to the keys",
         [](MacHome &t) {
             QDir(t.at(QStringLiteral(".Trash"))).removeRecursively();
             writeFile(t.at(QStringLiteral(".ssh/id_ed25519")), "key");
             QFile::link(t.at(QStringLiteral(".ssh")), t.at(QStringLiteral(".Trash")));
         },
         false},
        {"a file", [](MacHome &t) {
             QDir(t.at(QStringLiteral(".Trash"))).removeRecursively();
             writeFile(t.at(QStringLiteral(".Trash")), "not a folder");
         }, false},
        {"read-only or someone else's", [](MacHome &t) {
             // Root writes anywhere: its test gives the folder to another user instead.
             const QByteArray trash = QFile::encodeName(t.at(QStringLiteral(".Trash")));
             if (::geteuid() == 0)
                 ASSERT_EQ(::chown(trash.constData(), 65534, 65534), 0);
             else
                 ASSERT_EQ(::chmod(trash.constData(), 0500), 0);
         }, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        MacHome t;
        row.prepare(t);
        const QString path = t.at(QStringLiteral("Library/Caches/it's \"odd\" \\ name"));
        writeFile(path + QStringLiteral("/blob"));
        const Tree before = tree(t.home);

        const QList<Untouched> untouched = t.run({candidate(Mode::trash, {path})});

        EXPECT_EQ(untouched.size(), row.moves ? 0 : 1);
        if (row.moves) {
            Tree expected = moved(before, path.mid(t.home.size() + 1), QStringLiteral(".Trash/") + path.section(u'/', -1));
            expected.insert(QStringLiteral(".Trash"), QStringLiteral("<dir>"));
            EXPECT_EQ(tree(t.home), expected);
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(t.at(QStringLiteral(".Trash"))).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        } else {
            EXPECT_EQ(tree(t.home), before);
            EXPECT_FALSE(untouched.first().reason.isEmpty());
        }
        EXPECT_TRUE(t.tools.calls(QStringLiteral("/usr/bin/osascript")).isEmpty());
        ::chmod(QFile::encodeName(t.at(QStringLiteral(".Trash"))).constData(), 0700);
    }
}

// A protected path keeps its whole candidate where it is: a candidate moves whole or not at all.
TEST_F(MacCleaning, AProtectedPathKeepsItsWholeCandidate)
{
    writeFile(at(QStringLiteral("Library/Caches/first/a")), "a");
    writeFile(at(QStringLiteral("Pictures/Vacanze/mare.jpg")), "photo");
    writeFile(at(QStringLiteral("Library/Caches/last/b")), "b");
    writeFile(at(QStringLiteral("dev/app/.git/objects/pack")), "pack");
    writeFile(at(QStringLiteral("Library/Mail/V10/inbox")), "mail");
    const Tree before = tree(home);

    const QList<Untouched> untouched = run({
        candidate(Mode::trash,
                  {at(QStringLiteral("Library/Caches/first")), at(QStringLiteral("Pictures/Vacanze")),
                   at(QStringLiteral("Library/Caches/last"))},
                  QStringLiteral("cache e foto")),
        candidate(Mode::trash, {home}, QStringLiteral("la home")),
        candidate(Mode::trash, {home + u'/'}, QStringLiteral("la home con la barra")),
        candidate(Mode::projects, {at(QStringLiteral("dev/app/.git/objects"))}, QStringLiteral("git")),
        candidate(Mode::trash, {at(QStringLiteral("Library"))}, QStringLiteral("contiene la posta")),
        candidate(Mode::trash, {QString()}, QStringLiteral("vuoto")),
    });

    EXPECT_EQ(labels(untouched), (QStringList{QStringLiteral("cache e foto"), QStringLiteral("la home"),
                                              QStringLiteral("la home con la barra"), QStringLiteral("git"),
                                              QStringLiteral("contiene la posta"), QStringLiteral("vuoto")}));
    // Not even the path before the protected one went.
    EXPECT_EQ(tree(home), before);
    EXPECT_TRUE(tools.calls(QStringLiteral("/usr/bin/osascript")).isEmpty());
}

TEST_F(MacCleaning, ReportedCandidatesAndUnknownModesAreNeverTouched)
{
    writeFile(at(QStringLiteral(".Trash/old.dmg")), "dmg");
    writeFile(at(QStringLiteral("Downloads/Xcode.xip")), "xip");
    const Tree before = tree(home);

    const QList<Untouched> untouched = run({
        candidate(Mode::report, {at(QStringLiteral(".Trash"))}),
        candidate(Mode::report, {at(QStringLiteral("Downloads/Xcode.xip"))}),
        candidate(Mode::other, {at(QStringLiteral("Downloads/Xcode.xip"))}),
    });

    EXPECT_TRUE(untouched.isEmpty());
    EXPECT_EQ(tree(home), before);
}

TEST_F(MacCleaning, AFailureIsConfinedToItsCandidateAndTheRestGoOnInOrder)
{
    writeFile(at(QStringLiteral("Library/Caches/one/x")), "1");
    writeFile(at(QStringLiteral("Library/Caches/two/y")), "2");
    const Tree before = tree(home);

    const QList<Untouched> untouched = run({
        candidate(Mode::trash, {at(QStringLiteral("Library/Caches/gone"))}, QStringLiteral("sparito")),
        candidate(Mode::trash, {at(QStringLiteral("Library/Caches/one"))}, QStringLiteral("uno")),
        candidate(Mode::simruntime, {}, QStringLiteral("senza id")),
        candidate(Mode::trash, {at(QStringLiteral("Library/Caches/two"))}, QStringLiteral("due")),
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
        Mode mode;
        std::optional<QString> identifier;
        QString tool;    // the substitute installed, none when empty
        int exitCode;
        QList<QStringList> calls;
        bool untouched;
    } rows[] = {
        {"simctl", Mode::simctl, {}, QStringLiteral("/usr/bin/xcrun"), 0,
         {{QStringLiteral("simctl"), QStringLiteral("delete"), QStringLiteral("unavailable")}}, false},
        {"simctl failing", Mode::simctl, {}, QStringLiteral("/usr/bin/xcrun"), 1,
         {{QStringLiteral("simctl"), QStringLiteral("delete"), QStringLiteral("unavailable")}}, true},
        {"no xcrun", Mode::simctl, {}, QString(), 0, {}, true},
        {"runtime", Mode::simruntime, runtime, QStringLiteral("/usr/bin/xcrun"), 0,
         {{QStringLiteral("simctl"), QStringLiteral("runtime"), QStringLiteral("delete"), runtime}}, false},
        {"runtime failing", Mode::simruntime, runtime, QStringLiteral("/usr/bin/xcrun"), 72,
         {{QStringLiteral("simctl"), QStringLiteral("runtime"), QStringLiteral("delete"), runtime}}, true},
        {"runtime without identifier", Mode::simruntime, {}, QStringLiteral("/usr/bin/xcrun"), 0, {}, true},
        {"docker", Mode::docker, {}, QStringLiteral("/usr/local/bin/docker"), 0,
         {{QStringLiteral("system"), QStringLiteral("prune"), QStringLiteral("-af")}}, false},
        {"docker from Homebrew", Mode::docker, {}, QStringLiteral("/opt/homebrew/bin/docker"), 0,
         {{QStringLiteral("system"), QStringLiteral("prune"), QStringLiteral("-af")}}, false},
        {"docker failing", Mode::docker, {}, QStringLiteral("/usr/local/bin/docker"), 1,
         {{QStringLiteral("system"), QStringLiteral("prune"), QStringLiteral("-af")}}, true},
        {"docker removed since the scan", Mode::docker, {}, QString(), 0, {}, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir home;
        test::ToolRoot tools;
        if (!row.tool.isEmpty())
            tools.addScript(row.tool, QStringLiteral("echo 'refused' >&2\nexit %1\n").arg(row.exitCode));
        const CleanOptions in{.places = Places::under(home.path(), Platform::Mac), .runner = Runner(tools.path())};

        const QList<Untouched> untouched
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
        await(runToSuccess(Runner(tools.path()), QStringLiteral("/usr/bin/xcrun"), {QStringLiteral("simctl"), QStringLiteral("delete")}));
        FAIL() << "a failing tool must fail runToSuccess";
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

    CleanOptions withGit() const
    {
        CleanOptions in = input();
        in.runner = Runner(); // the real git
        return in;
    }

    QList<Untouched> cleanWithGit(QList<Candidate> candidates)
    {
        for (Candidate &candidate : candidates)
            candidate = scanned(candidate, home);
        return await(clean(std::move(candidates), withGit()));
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

    const QList<Untouched> untouched = cleanWithGit({candidate(Mode::worktrees, {folder})});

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

        const QList<Untouched> untouched = cleanWithGit({candidate(Mode::worktrees, {folder})});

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

    const QList<Untouched> untouched = cleanWithGit(
        {candidate(Mode::worktrees, {first, second}), candidate(Mode::worktrees, {})});

    EXPECT_EQ(untouched.size(), 2);
    EXPECT_EQ(tree(home), before);
}

// The Linux way: the freedesktop home Trash in the data folder of the user's places; the test
// points it into its own folder and works from a folder of its own, which nothing may reach.
struct LinuxHome
{
    QTemporaryDir dir;
    QString home = dir.filePath(QStringLiteral("home"));
    QString dataHome = dir.filePath(QStringLiteral("home/.local/share"));
    QString workDir = dir.filePath(QStringLiteral("work"));
    QString savedCwd = QDir::currentPath();

    LinuxHome()
    {
        QDir().mkpath(home);
        QDir().mkpath(workDir);
        QDir::setCurrent(workDir);
    }
    ~LinuxHome() { QDir::setCurrent(savedCwd); }

    QString at(const QString &relative) const { return home + u'/' + relative; }

    Places places() const
    {
        Places places = Places::under(home, Platform::Linux);
        places.pictures = at(QStringLiteral("Immagini"));
        return places;
    }

    CleanOptions input() const { return {.places = places(), .runner = Runner()}; }

    QList<Untouched> run(QList<Candidate> candidates, CleanOptions in)
    {
        for (Candidate &candidate : candidates)
            candidate = scanned(candidate, home);
        return await(clean(std::move(candidates), std::move(in)));
    }
    QList<Untouched> run(QList<Candidate> candidates) { return run(std::move(candidates), input()); }
};

struct LinuxCleaning : ::testing::Test, LinuxHome
{
};

TEST_F(LinuxCleaning, MovesToTheHomeTrashRestorablyEvenBeforeTheTrashExists)
{
    // A fresh home: no ~/.local/share yet.
    writeFile(at(QStringLiteral(".cache/pip/http/blob")), "pip");
    writeFile(at(QStringLiteral("dev/old/target/debug/app")), "binary");
    writeFile(at(QStringLiteral("dev/old/Cargo.toml")), "[package]");
    const Tree before = tree(home);

    const QList<Untouched> untouched = run(
        {candidate(Mode::trash, {at(QStringLiteral(".cache/pip"))}),
         candidate(Mode::projects, {at(QStringLiteral("dev/old/target"))})});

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

    const QList<Untouched> untouched
        = run({candidate(Mode::trash, {at(QStringLiteral(".cache/linked"))})});

    EXPECT_TRUE(untouched.isEmpty());
    EXPECT_FALSE(QFileInfo(at(QStringLiteral(".cache/linked"))).isSymLink());
    const QFileInfoList trashed = QDir(dataHome + QStringLiteral("/Trash/files")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    ASSERT_EQ(trashed.size(), 1);
    EXPECT_TRUE(trashed.first().isSymLink());
    EXPECT_EQ(tree(at(QStringLiteral("Documents"))), (Tree{{QStringLiteral("tesi.tex"), QStringLiteral("my thesis")}}));
}

TEST_F(LinuxCleaning, AnItemThatCannotReachATrashStaysWhereItIs)
{
    // The home Trash cannot be made: the item must not land anywhere else, such as the working
    // directory.
    writeFile(dataHome + QStringLiteral("/Trash"), "not a folder");
    writeFile(at(QStringLiteral(".cache/yarn/v6/pkg")), "yarn");
    const Tree before = tree(home);

    const QList<Untouched> untouched
        = run({candidate(Mode::trash, {at(QStringLiteral(".cache/yarn"))})});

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

    const QList<Untouched> untouched = run(
        {candidate(Mode::trash, {at(QStringLiteral(".ssh"))}),
         candidate(Mode::trash, {at(QStringLiteral("Immagini"))}),
         candidate(Mode::trash, {dataHome + QStringLiteral("/keyrings")}),
         candidate(Mode::trash, {dataHome}),
         candidate(Mode::projects, {at(QStringLiteral(".gnupg/pubring.kbx"))})});

    EXPECT_EQ(untouched.size(), 5);
    EXPECT_EQ(tree(home), before);
}

// What changed on disk between the scan and the click: the item stays where it is, nothing
// else moves, and the user is told why. On both platforms' rules.
TEST(CleaningByIdentity, WhatChangedSinceTheScanStaysUntouched)
{
    const struct
    {
        const char *name;
        std::function<void(const QString &home)> change;
    } rows[] = {
        {"a parent folder replaced by a link",
         [](const QString &home) {
             QDir().rename(home + QStringLiteral("/.cache"), home + QStringLiteral("/.cache-old"));
             QFile::link(home + QStringLiteral("/Documents"), home + QStringLiteral("/.cache"));
         }},
        {"the item replaced by a link",
         [](const QString &home) {
             QDir(home + QStringLiteral("/.cache/app")).removeRecursively();
             QFile::link(home + QStringLiteral("/Documents/app"), home + QStringLiteral("/.cache/app"));
         }},
        {"the item renamed and another put in its place",
         [](const QString &home) {
             QDir().rename(home + QStringLiteral("/.cache/app"), home + QStringLiteral("/.cache/app-old"));
             writeFile(home + QStringLiteral("/.cache/app/new.txt"), "new");
         }},
        {"a parent renamed and another put in its place",
         [](const QString &home) {
             QDir().rename(home + QStringLiteral("/.cache"), home + QStringLiteral("/.cache-old"));
             writeFile(home + QStringLiteral("/.cache/app/other.txt"), "other");
         }},
        {"the item removed", [](const QString &home) { QDir(home + QStringLiteral("/.cache/app")).removeRecursively(); }},
        {"a protected folder created inside",
         [](const QString &home) { writeFile(home + QStringLiteral("/.cache/app/deep/.ssh/id_ed25519"), "key"); }},
        {"a password store created inside",
         [](const QString &home) { writeFile(home + QStringLiteral("/.cache/app/.password-store/bank.gpg"), "pw"); }},
    };
    for (const Platform platform : {Platform::Mac, Platform::Linux}) {
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (platform == Platform::Mac ? " (macOS)" : " (Linux)"));
            QTemporaryDir dir;
            const QString home = dir.filePath(QStringLiteral("home"));
            writeFile(home + QStringLiteral("/.cache/app/blob"), "cache");
            writeFile(home + QStringLiteral("/Documents/app/tesi.tex"), "my thesis");
            const Places places = Places::under(home, platform);
            QDir().mkpath(places.trash);
            const Candidate found = scanned(candidate(Mode::trash, {home + QStringLiteral("/.cache/app")}), home);
            row.change(home);
            const Tree before = tree(dir.path());

            const QList<Untouched> untouched = await(clean({found}, {.places = places, .runner = Runner()}));

            ASSERT_EQ(untouched.size(), 1);
            EXPECT_FALSE(untouched.first().reason.isEmpty());
            EXPECT_EQ(tree(dir.path()), before);
        }
    }
}

// A candidate of several paths moves whole or not at all: when its second path changed since
// the scan, the first is not moved either (or is put back), and the report is true.
TEST_F(MacCleaning, ACandidateOfSeveralPathsMovesWholeOrStaysWhole)
{
    writeFile(at(QStringLiteral("logs/a/x")), "a");
    writeFile(at(QStringLiteral("logs/b/y")), "b");
    const Candidate found = scanned(candidate(Mode::trash, {at(QStringLiteral("logs/a")), at(QStringLiteral("logs/b"))}), home);
    QDir(at(QStringLiteral("logs/b"))).removeRecursively();
    writeFile(at(QStringLiteral("logs/b/new")), "new");
    const Tree before = tree(home);

    const QList<Untouched> untouched = await(clean({found}, input()));

    EXPECT_EQ(untouched.size(), 1);
    EXPECT_EQ(tree(home), before);
}

// The XDG folders are read again when the cleaning starts: a pictures folder re-pointed into a
// candidate after the scan protects it.
TEST(CleaningByIdentity, AnXdgFolderRepointedIntoTheItemProtectsIt)
{
    QTemporaryDir dir;
    const QString home = dir.path();
    writeFile(home + QStringLiteral("/.cache/export/Foto/gatto.jpg"), "cat");
    const Places atScan = Places::under(home, Platform::Linux);
    const Candidate found = scanned(candidate(Mode::trash, {home + QStringLiteral("/.cache/export")}), home);
    const Tree before = tree(home);
    const PlacesReader now = [atScan] {
        Places places = atScan;
        places.pictures = atScan.home + QStringLiteral("/.cache/export/Foto");
        return places;
    };

    const QList<Untouched> untouched = await(clean({found}, {.places = atScan, .reread = now, .runner = Runner()}));

    EXPECT_EQ(untouched.size(), 1);
    EXPECT_EQ(tree(home), before);
}

// A project worked on again after the scan is dated again before cleaning and left.
TEST(CleaningByIdentity, AProjectThatBecameActiveIsLeft)
{
    QTemporaryDir dir;
    const QString home = dir.path();
    const QDateTime scanCutoff = QDateTime::currentDateTime().addDays(-90);
    writeFile(home + QStringLiteral("/code/app/node_modules/x/index.js"), "dep");
    writeFile(home + QStringLiteral("/code/app/package.json"), "{}");
    QDirIterator it(home + QStringLiteral("/code"), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        test::touch(it.next(), scanCutoff.addDays(-30));
    Candidate found = scanned(candidate(Mode::projects, {home + QStringLiteral("/code/app/node_modules")}), home);
    found.staleBefore = scanCutoff;
    const CleanOptions in{.places = Places::under(home, Platform::Linux), .runner = Runner()};
    writeFile(home + QStringLiteral("/code/app/src/main.js"), "today's work");
    const Tree before = tree(home);

    const QList<Untouched> untouched = await(clean({found}, in));

    EXPECT_EQ(untouched.size(), 1);
    EXPECT_EQ(tree(home), before);
}

// The home Trash of Linux, checked like every folder that receives the user's things.
TEST_F(LinuxCleaning, ATrashThatIsALinkOrNotTheUsersReceivesNothing)
{
    const struct
    {
        const char *name;
        std::function<void(LinuxHome &)> prepare;
    } rows[] = {
        {"Trash a link to the keys",
         [](LinuxHome &t) {
             const QString trash = t.dataHome + QStringLiteral("/Trash");
             writeFile(t.at(QStringLiteral(".ssh/id_ed25519")), "key");
             QDir().mkpath(QFileInfo(trash).path());
             QFile::link(t.at(QStringLiteral(".ssh")), trash);
         }},
        {"files a link elsewhere",
         [](LinuxHome &t) {
             const QString trash = t.dataHome + QStringLiteral("/Trash");
             QDir().mkpath(trash + QStringLiteral("/info"));
             QDir().mkpath(t.workDir + QStringLiteral("/elsewhere"));
             QFile::link(t.workDir + QStringLiteral("/elsewhere"), trash + QStringLiteral("/files"));
         }},
        // A file manager once run as root leaves info/ belonging to root: Qt then tried new
        // names for ever on the screen's thread.
        {"info not writable, or someone else's",
         [](LinuxHome &t) {
             const QString trash = t.dataHome + QStringLiteral("/Trash");
             QDir().mkpath(trash + QStringLiteral("/files"));
             QDir().mkpath(trash + QStringLiteral("/info"));
             const QByteArray info = QFile::encodeName(trash + QStringLiteral("/info"));
             if (::geteuid() == 0)
                 ASSERT_EQ(::chown(info.constData(), 65534, 65534), 0);
             else
                 ASSERT_EQ(::chmod(info.constData(), 0500), 0);
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        LinuxHome t;
        row.prepare(t);
        writeFile(t.at(QStringLiteral(".cache/yarn/v6/pkg")), "yarn");
        const Tree before = tree(t.dir.path());

        const QList<Untouched> untouched = t.run({candidate(Mode::trash, {t.at(QStringLiteral(".cache/yarn"))})});

        ASSERT_EQ(untouched.size(), 1);
        EXPECT_TRUE(untouched.first().reason.contains(QStringLiteral("Cestino"))) << untouched.first().reason.toStdString();
        EXPECT_EQ(tree(t.dir.path()), before);
        ::chmod(QFile::encodeName(t.dataHome + QStringLiteral("/Trash/info")).constData(), 0700);
    }
}

TEST_F(LinuxCleaning, EveryNameCanBeRestoredAndTakenNamesAreNeverReplaced)
{
    const QString odd = at(QStringLiteral(".cache/two\nlines 100%"));
    writeFile(odd + QStringLiteral("/x"), "odd");
    writeFile(at(QStringLiteral(".cache/pip/wheel")), "pip");
    // Already in the Trash: an item with its info, and an info file whose item is gone.
    writeFile(dataHome + QStringLiteral("/Trash/files/pip/old"), "older pip");
    writeFile(dataHome + QStringLiteral("/Trash/info/pip.trashinfo"), "[Trash Info]\n");
    writeFile(dataHome + QStringLiteral("/Trash/info/pip.2.trashinfo"), "[Trash Info]\n");
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));

    CleanOptions in = input();
    in.clock = [when] { return when; };
    const QList<Untouched> untouched = run({candidate(Mode::trash, {odd, at(QStringLiteral(".cache/pip"))})}, in);

    EXPECT_TRUE(untouched.isEmpty());
    const Tree trash = tree(dataHome + QStringLiteral("/Trash"));
    EXPECT_EQ(trash.value(QStringLiteral("files/pip/old")), QStringLiteral("older pip"));
    EXPECT_EQ(trash.value(QStringLiteral("files/pip.3/wheel")), QStringLiteral("pip"));
    EXPECT_EQ(trash.value(QStringLiteral("info/pip.3.trashinfo")),
              QStringLiteral("[Trash Info]\nPath=") + QString::fromLatin1(QUrl::toPercentEncoding(at(QStringLiteral(".cache/pip")), "/"))
                  + QStringLiteral("\nDeletionDate=2026-03-04T05:06:07\n"));
    const QString oddInfo = trash.value(QStringLiteral("info/two\nlines 100%.trashinfo"));
    EXPECT_TRUE(oddInfo.contains(QStringLiteral("/.cache/two%0Alines%20100%25\n"))) << oddInfo.toStdString();
    EXPECT_EQ(trashInfo(QStringLiteral("/h/a\nb"), when).split('\n').size(), 4) << "the name never adds a line";
}

TEST(ToolCleaning, AToolThatNeverEndsFailsInsteadOfHanging)
{
    QTemporaryDir home;
    test::ToolRoot tools;
    tools.addScript(QStringLiteral("/usr/local/bin/docker"), QStringLiteral("exec sleep 60\n"));
    CleanOptions in{.places = Places::under(home.path(), Platform::Mac), .runner = Runner(tools.path())};
    in.toolTimeout = std::chrono::milliseconds(300);

    const QList<Untouched> untouched = await(clean({candidate(Mode::docker, {})}, in));

    ASSERT_EQ(untouched.size(), 1);
    EXPECT_TRUE(untouched.first().reason.contains(QStringLiteral("non ha finito"))) << untouched.first().reason.toStdString();
}

// Moves and tool runs happen in a worker, never on the thread that waits for them, which
// hears how far it got after each candidate.
TEST_F(MacCleaning, CleaningOffThreadReportsProgressFromItsWorker)
{
    writeFile(at(QStringLiteral("Library/Caches/a/x")), "a");
    writeFile(at(QStringLiteral("Library/Caches/b/y")), "b");
    QList<Candidate> candidates{scanned(candidate(Mode::trash, {at(QStringLiteral("Library/Caches/a"))}), home),
                                candidate(Mode::report, {at(QStringLiteral("Library"))}),
                                scanned(candidate(Mode::trash, {at(QStringLiteral("Library/Caches/b"))}), home)};
    QList<std::pair<int, int>> steps;
    bool elsewhere = true;
    QThread *const waiting = QThread::currentThread();
    CleanOptions in = input();
    in.progress = [&](int done, int total) {
        elsewhere = elsewhere && QThread::currentThread() != waiting;
        steps.append({done, total});
    };

    const QList<Untouched> untouched = await(cleanOffThread(candidates, in));

    EXPECT_TRUE(untouched.isEmpty());
    EXPECT_TRUE(elsewhere);
    EXPECT_EQ(steps, (QList<std::pair<int, int>>{{1, 2}, {2, 2}}));
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral(".Trash/a/x"))));
}

// Only the moved worktree's own record goes: another worktree that is merely absent (its disk
// not mounted) keeps its record and works again when it comes back.
TEST_F(WorktreeCleaning, OnlyTheMovedWorktreesRecordIsRemoved)
{
    const QString gone = makeWorktree(QStringLiteral("gone"));
    const QString absent = makeWorktree(QStringLiteral("absent"));
    const QString away = at(QStringLiteral("unmounted-disk"));
    ASSERT_TRUE(QDir().rename(absent, away));

    const QList<Untouched> untouched = cleanWithGit({candidate(Mode::worktrees, {gone})});

    EXPECT_TRUE(untouched.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(repo + QStringLiteral("/.git/worktrees/gone")));
    EXPECT_TRUE(QFileInfo::exists(repo + QStringLiteral("/.git/worktrees/absent/gitdir")));
    ASSERT_TRUE(QDir().rename(away, absent));
    git(absent, {QStringLiteral("status"), QStringLiteral("--short")});
    EXPECT_TRUE(worktrees().contains(absent));
}

// A candidate changed since the scan (a name added or removed in it) is not what the user
// saw, even when everything it holds is still cache.
TEST_F(LinuxCleaning, AnItemThatChangedSinceTheScanStays)
{
    writeFile(at(QStringLiteral(".cache/app/blob")), "cache");
    const Candidate found = scanned(candidate(Mode::trash, {at(QStringLiteral(".cache/app"))}), home);
    writeFile(at(QStringLiteral(".cache/app/today.log")), "new");
    const Tree before = tree(home);

    const QList<Untouched> untouched = await(clean({found}, input()));

    ASSERT_EQ(untouched.size(), 1);
    EXPECT_EQ(untouched.first().reason, QStringLiteral("è cambiato da quando l'hai visto"));
    EXPECT_EQ(tree(home), before);
}

// The Trash is reached from the home folder one folder at a time: a data folder that is, or
// passes through, a link (into the user's keys, say) or lies in a protected folder receives
// nothing, and nothing is created there.
TEST_F(LinuxCleaning, TheTrashIsReachedFromTheHomeNeverThroughALink)
{
    const struct
    {
        const char *name;
        std::function<void(LinuxHome &, Places &)> prepare;
    } rows[] = {
        {"the data folder a link into the keys",
         [](LinuxHome &t, Places &) {
             QDir().mkpath(t.at(QStringLiteral(".local")));
             QFile::link(t.at(QStringLiteral(".ssh")), t.at(QStringLiteral(".local/share")));
         }},
        {"a folder above it a link",
         [](LinuxHome &t, Places &) {
             QDir().mkpath(t.at(QStringLiteral(".ssh/share")));
             QFile::link(t.at(QStringLiteral(".ssh")), t.at(QStringLiteral(".local")));
         }},
        {"XDG_DATA_HOME through a link",
         [](LinuxHome &t, Places &places) {
             QFile::link(t.at(QStringLiteral(".ssh")), t.at(QStringLiteral("data")));
             places.dataHome = t.at(QStringLiteral("data/share"));
             places.trash = places.dataHome + QStringLiteral("/Trash");
         }},
        {"XDG_DATA_HOME inside the keys folder",
         [](LinuxHome &t, Places &places) {
             QDir().mkpath(t.at(QStringLiteral(".ssh/share")));
             places.dataHome = t.at(QStringLiteral(".ssh/share"));
             places.trash = places.dataHome + QStringLiteral("/Trash");
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        LinuxHome t;
        writeFile(t.at(QStringLiteral(".ssh/id_ed25519")), "key");
        writeFile(t.at(QStringLiteral(".cache/yarn/v6/pkg")), "yarn");
        CleanOptions in = t.input();
        row.prepare(t, in.places);
        const Tree before = tree(t.dir.path());

        const QList<Untouched> untouched = t.run({candidate(Mode::trash, {t.at(QStringLiteral(".cache/yarn"))})}, in);

        ASSERT_EQ(untouched.size(), 1);
        EXPECT_TRUE(untouched.first().reason.contains(QStringLiteral("Cestino"))) << untouched.first().reason.toStdString();
        EXPECT_EQ(tree(t.dir.path()), before);
    }
}

// A candidate of two paths whose second move fails and whose first cannot be put back: the
// report says where each part is, and the part left in the Trash keeps its info file, so the
// file manager can still restore it.
TEST_F(LinuxCleaning, APutBackThatFailsIsToldWithWhereEachPartIs)
{
    writeFile(at(QStringLiteral(".cache/a/x")), "a");
    writeFile(at(QStringLiteral(".cache/b/y")), "b");
    CleanOptions in = input();
    in.trashRename = [](TrashStep step, int fromDir, const char *from, int toDir, const char *to) {
        if (step == TrashStep::PutBack)
            return EBUSY;
        return QByteArray(from) == "b" ? EIO : renameNoReplace(fromDir, from, toDir, to);
    };

    const QList<Untouched> untouched = run({candidate(Mode::trash, {at(QStringLiteral(".cache/a")), at(QStringLiteral(".cache/b"))})}, in);

    ASSERT_EQ(untouched.size(), 1);
    const QString inTrash = dataHome + QStringLiteral("/Trash/files/a");
    EXPECT_EQ(untouched.first().leftInTrash, QStringList{inTrash});
    EXPECT_EQ(untouched.first().reason, QString::fromLocal8Bit(std::strerror(EIO)) + QStringLiteral(": ") + at(QStringLiteral(".cache/a"))
                                            + QStringLiteral(" è nel Cestino come ") + inTrash + QStringLiteral("; ")
                                            + at(QStringLiteral(".cache/b")) + QStringLiteral(" è al suo posto"));
    const Tree trash = tree(dataHome + QStringLiteral("/Trash"));
    EXPECT_EQ(trash.value(QStringLiteral("files/a/x")), QStringLiteral("a"));
    EXPECT_TRUE(trash.value(QStringLiteral("info/a.trashinfo")).contains(
        QStringLiteral("Path=") + QString::fromLatin1(QUrl::toPercentEncoding(at(QStringLiteral(".cache/a")), "/"))));
    EXPECT_FALSE(trash.contains(QStringLiteral("info/b.trashinfo")));
    EXPECT_EQ(tree(at(QStringLiteral(".cache/b"))), (Tree{{QStringLiteral("y"), QStringLiteral("b")}}));
}

// A folder swapped in at the last moment is moved, found not to be the one checked, and cannot
// be put back: it stays in the Trash with a valid info file, and the report says so.
TEST_F(LinuxCleaning, AFolderSwappedInThatCannotGoBackKeepsItsInfoFile)
{
    writeFile(at(QStringLiteral(".cache/app/x")), "seen");
    CleanOptions in = input();
    const QString app = at(QStringLiteral(".cache/app"));
    in.trashRename = [&app](TrashStep step, int fromDir, const char *from, int toDir, const char *to) {
        if (step == TrashStep::PutBack)
            return EBUSY;
        QDir().rename(app, app + QStringLiteral("-away"));
        writeFile(app + QStringLiteral("/new.txt"), "made at the last moment");
        return renameNoReplace(fromDir, from, toDir, to);
    };

    const QList<Untouched> untouched = run({candidate(Mode::trash, {app})}, in);

    ASSERT_EQ(untouched.size(), 1);
    const QString inTrash = dataHome + QStringLiteral("/Trash/files/app");
    EXPECT_EQ(untouched.first().leftInTrash, QStringList{inTrash});
    EXPECT_TRUE(untouched.first().reason.endsWith(QStringLiteral("al posto di ") + app
                                                  + QStringLiteral(" c'era un altro oggetto, ora nel Cestino come ") + inTrash))
        << untouched.first().reason.toStdString();
    const Tree trash = tree(dataHome + QStringLiteral("/Trash"));
    EXPECT_EQ(trash.value(QStringLiteral("files/app/new.txt")), QStringLiteral("made at the last moment"));
    EXPECT_TRUE(trash.value(QStringLiteral("info/app.trashinfo")).contains(
        QStringLiteral("Path=") + QString::fromLatin1(QUrl::toPercentEncoding(app, "/"))));
    EXPECT_EQ(tree(app + QStringLiteral("-away")), (Tree{{QStringLiteral("x"), QStringLiteral("seen")}}));
}

// An info file that cannot be written whole (a file-size limit, a full quota) is named as what
// happened, with how much of it was written.
TEST_F(LinuxCleaning, AShortWriteOfTheInfoFileIsToldAsSuch)
{
    writeFile(at(QStringLiteral(".cache/pip/wheel")), "pip");
    QDir().mkpath(dataHome + QStringLiteral("/Trash/files"));
    QDir().mkpath(dataHome + QStringLiteral("/Trash/info"));
    const Candidate found = scanned(candidate(Mode::trash, {at(QStringLiteral(".cache/pip"))}), home);
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    CleanOptions in = input();
    in.clock = [when] { return when; };
    const Tree before = tree(home);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit small{16, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    const QList<Untouched> untouched = await(clean({found}, in));

    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldSignal);
    ASSERT_EQ(untouched.size(), 1);
    EXPECT_EQ(untouched.first().reason, QStringLiteral("scrittura incompleta: 16 byte su %1 (%2)")
                                            .arg(trashInfo(at(QStringLiteral(".cache/pip")), when).size())
                                            .arg(QString::fromLocal8Bit(std::strerror(EFBIG))));
    EXPECT_EQ(tree(home), before);
}

// A home whose name is not valid text names a look-alike folder: nothing below it is moved.
TEST_F(LinuxCleaning, NothingBelowALookAlikeHomeIsMoved)
{
    writeFile(at(QStringLiteral(".cache/pip/wheel")), "pip");
    CleanOptions in = input();
    in.places.lookAlikes = {home};
    const Tree before = tree(home);

    const QList<Untouched> untouched = run({candidate(Mode::trash, {at(QStringLiteral(".cache/pip"))})}, in);

    ASSERT_EQ(untouched.size(), 1);
    EXPECT_EQ(untouched.first().reason, QStringLiteral("il nome di una cartella del percorso non è UTF-8 valido"));
    EXPECT_EQ(tree(home), before);
}

// Where the file system keeps no birth time, a folder removed after the scan and a new one made
// in its place under the same number (holding work made since) is told apart by its generation
// and its change time: it stays, and nothing goes to the Trash.
TEST(CleaningOnAnOldDisk, AFolderMadeUnderAReusedNumberIsNotTheOneSeen)
{
    if (!test::isolated()) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "loop-mounting an ext4 image needs root and a mount namespace of the test's own";
        test::runElsewhere(test::ownMountNamespace());
        return;
    }
    const test::OldDisk disk;
    if (!disk.failure().isEmpty())
        GTEST_SKIP() << disk.failure().toStdString();
    const QString home = disk.mountPoint() + QStringLiteral("/home");
    const QString app = home + QStringLiteral("/.cache/app");
    const Places places = Places::under(home, Platform::Linux);
    QDir().mkpath(places.trash + QStringLiteral("/files"));
    QDir().mkpath(places.trash + QStringLiteral("/info"));
    writeFile(home + QStringLiteral("/elsewhere/keep"), "keep");
    // The whole second in which the scan and the change happen is the same, as a fast machine
    // makes it; a tick of the clock in between is tried again.
    std::optional<Candidate> found;
    for (int attempt = 0; attempt < 5 && !found; ++attempt) {
        QDir(app).removeRecursively();
        writeFile(app + QStringLiteral("/blob"), "cache");
        const Candidate scannedNow = scanned(candidate(Mode::trash, {app}), home);
        // The folder goes, its file kept elsewhere so that its number is the first free one, and
        // a new folder takes its place.
        ASSERT_TRUE(QDir().rename(app + QStringLiteral("/blob"), home + QStringLiteral("/elsewhere/blob")));
        ASSERT_TRUE(QDir().rmdir(app));
        ASSERT_TRUE(QDir().mkdir(app));
        const std::optional<IdChain> now = recordChain(home, app);
        ASSERT_TRUE(now.has_value());
        const FileId &before = scannedNow.seen.first().objects.last();
        const FileId &after = now->objects.last();
        ASSERT_EQ(after.ino, before.ino) << "the file system gave the new folder another number";
        ASSERT_EQ(after.born, 0) << "this file system keeps birth times";
        if (now->itemChanged == scannedNow.seen.first().itemChanged)
            found = scannedNow;
        QFile::remove(home + QStringLiteral("/elsewhere/blob"));
    }
    ASSERT_TRUE(found.has_value()) << "the clock ticked between scan and change every time";
    writeFile(app + QStringLiteral("/today.txt"), "work made after the scan");
    const Tree before = tree(home);

    const QList<Untouched> untouched = await(clean({*found}, {.places = places, .runner = Runner()}));

    ASSERT_EQ(untouched.size(), 1);
    EXPECT_FALSE(untouched.first().reason.isEmpty());
    EXPECT_EQ(tree(home), before);
}

// What the meter cannot open, examine or list may hold anything: as a user (root reads every
// folder), a candidate with a closed folder inside is refused at the scan, shown with the
// reason and never cleaned, and one whose folder became closed after the scan is refused when
// cleaning. Neither's keys reach the Trash.
TEST(CleaningAsAUser, WhatCannotBeExaminedIsNeverMoved)
{
    if (::geteuid() == 0 && !test::isolated()) {
        test::runElsewhere(test::asNobody());
        return;
    }
    if (::geteuid() == 0)
        GTEST_SKIP() << "setpriv left this test root";
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    writeFile(home + QStringLiteral("/.cache/app/blob"), QByteArray(5000, 'a'));
    writeFile(home + QStringLiteral("/.cache/app/closed/.ssh/id_ed25519"), "key");
    writeFile(home + QStringLiteral("/.cache/other/sub/blob"), QByteArray(5000, 'o'));
    const QByteArray closed = QFile::encodeName(home + QStringLiteral("/.cache/app/closed"));
    const QByteArray locked = QFile::encodeName(home + QStringLiteral("/.cache/other/sub/locked"));
    ASSERT_EQ(::chmod(closed.constData(), 0), 0);
    const Places places = Places::under(home, Platform::Linux);
    const ScanOptions scanning{.catalog = Catalog::parse(R"({"items":[{"id":"c","name":"Cache","after":"","mode":"trash",
        "risk":"green","paths":["~/.cache/*"],"each":true}]})"), .places = places, .runner = Runner()};

    const QList<Candidate> found = await(scan(scanning)).candidates;

    ASSERT_EQ(found.size(), 2);
    const auto app = std::find_if(found.begin(), found.end(), [](const Candidate &c) { return c.label == u"Cache: app"; });
    ASSERT_NE(app, found.end());
    ASSERT_TRUE(app->refusal.has_value());
    EXPECT_TRUE(app->refusal->contains(QFile::decodeName(closed))) << app->refusal->toStdString();
    EXPECT_FALSE(app->cleanable());
    // After the scan a folder deep in the other candidate is closed, with keys inside.
    writeFile(QFile::decodeName(locked) + QStringLiteral("/.ssh/id_rsa"), "key");
    ASSERT_EQ(::chmod(closed.constData(), 0755), 0);
    const Tree before = tree(dir.path());
    ASSERT_EQ(::chmod(closed.constData(), 0), 0);
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);

    const QList<Untouched> untouched = await(clean(found, {.places = places, .runner = Runner()}));

    ::chmod(closed.constData(), 0755);
    ::chmod(locked.constData(), 0755);
    EXPECT_EQ(labels(untouched), (QStringList{QStringLiteral("Cache: app"), QStringLiteral("Cache: other")}));
    for (const Untouched &item : untouched)
        EXPECT_TRUE(item.reason.startsWith(QStringLiteral("non posso esaminare "))) << item.reason.toStdString();
    EXPECT_EQ(tree(dir.path()), before);
}

// The Trash's own folders are checked by mount, not only by device: the user's keys folder
// bound on one of them (the same device) receives nothing, and neither does a data folder that
// is itself a bind mount.
TEST(CleaningWithBindMounts, ATrashFolderThatIsAnotherMountReceivesNothing)
{
    if (!test::isolated()) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "bind mounts need root and a mount namespace of the test's own";
        test::runElsewhere(test::ownMountNamespace());
        return;
    }
    const struct
    {
        const char *target;
        bool trashInKeys; // the keys folder holds a Trash of its own, so only its mount tells it apart
    } rows[] = {
        {".local/share/Trash/info", false},
        {".local/share/Trash/files", false},
        {".local/share/Trash", false},
        {".local/share", false},
        {".local/share", true},
    };
    for (const auto &row : rows) {
        const QString target = QString::fromLatin1(row.target);
        SCOPED_TRACE(target.toStdString() + (row.trashInKeys ? " (a Trash in the keys folder)" : ""));
        LinuxHome t;
        QDir().mkpath(t.dataHome + QStringLiteral("/Trash/files"));
        QDir().mkpath(t.dataHome + QStringLiteral("/Trash/info"));
        writeFile(t.at(QStringLiteral(".ssh/id_ed25519")), "key");
        if (row.trashInKeys) {
            QDir().mkpath(t.at(QStringLiteral(".ssh/Trash/files")));
            QDir().mkpath(t.at(QStringLiteral(".ssh/Trash/info")));
            ::chmod(QFile::encodeName(t.at(QStringLiteral(".ssh/Trash"))).constData(), 0700);
            ::chmod(QFile::encodeName(t.at(QStringLiteral(".ssh/Trash/files"))).constData(), 0700);
            ::chmod(QFile::encodeName(t.at(QStringLiteral(".ssh/Trash/info"))).constData(), 0700);
        }
        writeFile(t.at(QStringLiteral(".cache/yarn/v6/pkg")), "yarn");
        QString said;
        ASSERT_EQ(test::runTool(QStringLiteral("mount"), {QStringLiteral("--bind"), t.at(QStringLiteral(".ssh")), t.at(target)}, &said), 0)
            << said.toStdString();
        const Tree before = tree(t.dir.path());

        const QList<Untouched> untouched = t.run({candidate(Mode::trash, {t.at(QStringLiteral(".cache/yarn"))})});

        const Tree after = tree(t.dir.path());
        test::runTool(QStringLiteral("umount"), {t.at(target)});
        ASSERT_EQ(untouched.size(), 1);
        EXPECT_TRUE(untouched.first().reason.contains(QStringLiteral("Cestino"))) << untouched.first().reason.toStdString();
        EXPECT_EQ(after, before);
    }
}

} // namespace
} // namespace zoradoza::cleanup
