#include "app/cleanup/projects.h"
#include "app/platform/error.h"
#include "tests/support/async.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <unistd.h>

using namespace zoradoza;
using namespace zoradoza::cleanup;
using namespace Qt::StringLiterals;

namespace {

QStringList described(QList<Found> found, const QString &root)
{
    QStringList out;
    for (const Found &f : found)
        out.append(f.kind + u' ' + f.folder.mid(root.size()));
    out.sort();
    return out;
}

TEST(FindInProjects, WalksOnceWithItsLimits)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const auto file = [&root](const char *relative, const QByteArray &content = "x") {
        test::writeFile(root + u'/' + QString::fromUtf8(relative), content);
    };
    file("app/package.json");
    file("app/node_modules/dep/node_modules/inner/index.js"); // not walked into
    file("app/src/build/out.o");
    file("build/node_modules/x"); // skipped folder
    file(".venv/lib/node_modules/x"); // hidden folder
    file(".worktrees/feat/node_modules/x"); // allowed hidden folder
    file("MyApp.app/node_modules/x");
    file("Family.photoslibrary/node_modules/x");
    file("1/2/3/4/5/6/node_modules/x"); // seven levels below the root: found
    file("1/2/3/4/5/6/7/node_modules/x"); // eight levels: not
    file("Library/node_modules/x");
    file("wt/.git", "gitdir: /repo/.git/worktrees/wt\n");
    file("wt/node_modules/x"); // the walk goes on into a worktree
    file("sub/.git", "gitdir: ../.git/modules/sub\n");
    file("late/.git", "\ngitdir: /repo/.git/worktrees/late\n");
    test::makeDir(root + u"/real/.git"_s);
    test::writeFile(root + u"/real/.git/worktrees/x/gitdir"_s);
    ASSERT_EQ(::symlink(QFile::encodeName(root + u"/app"_s).constData(), QFile::encodeName(root + u"/linked"_s).constData()), 0);
    test::makeDir(root + u"/nm-link-target"_s);
    ASSERT_EQ(::symlink(QFile::encodeName(root + u"/nm-link-target"_s).constData(),
                        QFile::encodeName(root + u"/app/src/node_modules"_s).constData()), 0);

    const QList<Found> found = findInProjects({root}, {u"node_modules"_s, u"build"_s});
    EXPECT_EQ(described(found, root), (QStringList{
        u"build /app/src/build"_s,
        u"build /build"_s,
        u"node_modules /.worktrees/feat/node_modules"_s,
        u"node_modules /1/2/3/4/5/6/node_modules"_s,
        u"node_modules /app/node_modules"_s,
        u"node_modules /wt/node_modules"_s,
        u"worktree /wt"_s,
    }));
}

TEST(FindInProjects, RootsAreWorktreesTooAndMissingRootsAreSkipped)
{
    QTemporaryDir dir;
    test::writeFile(dir.path() + u"/.git"_s, "gitdir: /r/.git/worktrees/a");
    const QList<Found> found = findInProjects({dir.path() + u"/missing"_s, dir.path()}, {});
    EXPECT_EQ(found, (QList<Found>{{u"worktree"_s, dir.path()}}));
}

TEST(FindInProjects, GitFileThatIsNotTextFailsTheWalk)
{
    QTemporaryDir dir;
    test::writeFile(dir.path() + u"/p/.git"_s, QByteArray("gitdir: \xff\xfe/worktrees/x", 22));
    EXPECT_THROW(findInProjects({dir.path()}, {}), Error);
}

TEST(GitFile, PointsIntoTheWorktreesFolderOrNot)
{
    const std::pair<QByteArray, std::optional<bool>> rows[] = {
        {"gitdir: /home/me/src/app/.git/worktrees/feature\n", true},
        {"gitdir: ../.git/modules/lib\n", false},
        {"gitdir: /home/me/src/app/.git\n", false},
        // Only the first line counts, as git reads only that one.
        {"gitdir: /a/modules/x\ngitdir: /b/worktrees/y\n", false},
        {"", false},
        {QByteArray("gitdir: \xff/worktrees/x"), std::nullopt},
    };
    for (const auto &[content, linked] : rows)
        EXPECT_EQ(linksWorktree(content), linked) << content.toStdString();
}

TEST(LastActivity, NewestFileWithinThreeLevels)
{
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1'600'000'000);
    const QDateTime recent = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    struct Row
    {
        const char *what;
        const char *recentFile; // the one file dated `recent`; the others are `old`
        QDateTime expected;
    };
    const Row rows[] = {
        {"all old", nullptr, old},
        {"a file at the top", "package.json", recent},
        {"three levels down", "a/b/c/file", recent},
        {"four levels down", "a/b/c/d/file", old},
        {"inside a skipped folder", "node_modules/x/file", old},
        {"inside build", "build/out.o", old},
        {"in the git index", ".git/index", recent},
        {"elsewhere in .git", ".git/HEAD", old},
    };
    for (const Row &row : rows) {
        QTemporaryDir dir;
        const QString project = dir.path();
        for (const char *name : {"package.json", "a/b/c/file", "a/b/c/d/file", "node_modules/x/file", "build/out.o",
                                 ".git/index", ".git/HEAD"})
            test::writeFile(project + u'/' + QString::fromUtf8(name));
        for (const char *name : {"package.json", "a/b/c/file", "a/b/c/d/file", "node_modules/x/file", "build/out.o",
                                 ".git/index", ".git/HEAD"})
            test::touch(project + u'/' + QString::fromUtf8(name), row.recentFile && qstrcmp(name, row.recentFile) == 0 ? recent : old);
        // Folder times never count.
        test::touch(project + u"/a"_s, recent.addDays(30));
        EXPECT_EQ(lastActivity(project), row.expected) << row.what;
    }
}

TEST(LastActivity, SymbolicLinksAndEmptyProjects)
{
    QTemporaryDir dir;
    EXPECT_EQ(lastActivity(dir.path()).toSecsSinceEpoch(), 0);
    ASSERT_EQ(::symlink("/etc/hostname", QFile::encodeName(dir.path() + u"/link"_s).constData()), 0);
    test::touch(dir.path() + u"/link"_s, QDateTime::fromSecsSinceEpoch(1'700'000'000));
    EXPECT_EQ(lastActivity(dir.path()).toSecsSinceEpoch(), 0);
    EXPECT_EQ(lastActivity(dir.path() + u"/missing"_s).toSecsSinceEpoch(), 0);
}

using test::git;

// A real repository on "main" with one commit and a linked worktree on "feature", made with
// the system's git.
struct Repo
{
    Repo()
    {
        test::makeDir(repo);
        git(repo, {u"init"_s, u"-q"_s, u"-b"_s, u"main"_s});
        test::writeFile(repo + u"/.gitignore"_s, "node_modules/\nbuild/\n.env\n");
        test::writeFile(repo + u"/README"_s, "hello\n");
        git(repo, {u"add"_s, u"."_s});
        git(repo, {u"commit"_s, u"-q"_s, u"-m"_s, u"first"_s});
        git(repo, {u"worktree"_s, u"add"_s, u"-q"_s, u"-b"_s, u"feature"_s, worktree});
    }
    bool safe() const { return test::await(worktreeSafe(Runner(), worktree)); }

    QTemporaryDir dir;
    QString repo = dir.path() + u"/repo"_s;
    QString worktree = dir.path() + u"/wt"_s;
};

using Worktrees = testing::Test;

TEST_F(Worktrees, MergedWithOnlyRegenerableIgnoredFilesIsSafe)
{
    Repo r;
    const QString &worktree = r.worktree;
    test::writeFile(worktree + u"/node_modules/a/index.js"_s);
    test::writeFile(worktree + u"/build/out.o"_s);
    EXPECT_TRUE(r.safe()) << "no origin: judged against the local main";
}

TEST_F(Worktrees, AnythingThatWouldBeLostMakesItUnsafe)
{
    struct Row
    {
        const char *what;
        std::function<void(Repo &)> change;
    };
    const Row rows[] = {
        {"an ignored file that is not regenerable", [](Repo &t) { test::writeFile(t.worktree + u"/.env"_s); }},
        {"an untracked file", [](Repo &t) { test::writeFile(t.worktree + u"/notes.txt"_s); }},
        {"a changed file", [](Repo &t) { test::writeFile(t.worktree + u"/README"_s, "changed\n"); }},
        {"a staged file", [](Repo &t) {
             test::writeFile(t.worktree + u"/new.txt"_s);
             git(t.worktree, {u"add"_s, u"new.txt"_s});
         }},
        {"an unmerged commit", [](Repo &t) {
             test::writeFile(t.worktree + u"/work.txt"_s);
             git(t.worktree, {u"add"_s, u"work.txt"_s});
             git(t.worktree, {u"commit"_s, u"-q"_s, u"-m"_s, u"work"_s});
         }},
        {"no default branch at all", [](Repo &t) { git(t.repo, {u"branch"_s, u"-q"_s, u"-m"_s, u"main"_s, u"trunk"_s}); }},
        // The settings and index flags that hide work from a plain `git status`.
        {"an untracked file the user's settings hide", [](Repo &t) {
             git(t.repo, {u"config"_s, u"status.showUntrackedFiles"_s, u"no"_s});
             test::writeFile(t.worktree + u"/notes.txt"_s);
         }},
        {"an edit to a file marked skip-worktree", [](Repo &t) {
             git(t.worktree, {u"update-index"_s, u"--skip-worktree"_s, u"README"_s});
             test::writeFile(t.worktree + u"/README"_s, "my local settings\n");
         }},
        {"an edit to a file marked assume-unchanged", [](Repo &t) {
             git(t.worktree, {u"update-index"_s, u"--assume-unchanged"_s, u"README"_s});
             test::writeFile(t.worktree + u"/README"_s, "my local settings\n");
         }},
    };
    ASSERT_TRUE(Repo().safe());
    for (const Row &row : rows) {
        Repo fresh;
        row.change(fresh);
        EXPECT_FALSE(fresh.safe()) << row.what;
    }
}

TEST_F(Worktrees, JudgedAgainstTheFirstDefaultBranchThatExists)
{
    // origin/main exists and lacks the worktree's commit, the local main has it: origin wins.
    Repo r;
    const QString &worktree = r.worktree;
    const QString &repo = r.repo;
    test::writeFile(worktree + u"/work.txt"_s);
    git(worktree, {u"add"_s, u"work.txt"_s});
    git(worktree, {u"commit"_s, u"-q"_s, u"-m"_s, u"work"_s});
    git(repo, {u"merge"_s, u"-q"_s, u"feature"_s});
    EXPECT_TRUE(r.safe());
    git(repo, {u"update-ref"_s, u"refs/remotes/origin/main"_s, u"HEAD~1"_s});
    EXPECT_FALSE(r.safe());
}

TEST_F(Worktrees, NotAGitFolderIsUnsafe)
{
    QTemporaryDir dir;
    EXPECT_FALSE(test::await(worktreeSafe(Runner(), dir.path())));
}

} // namespace
