#include "app/cleanup/blacklist.h"
#include "app/cleanup/scan.h"
#include "app/platform/error.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zoradoza;
using namespace zoradoza::cleanup;
using namespace Qt::StringLiterals;

namespace {

const QString kHome = u"/Users/anna"_s;
const XdgDirs kXdg{
    .dataHome = u"/Users/anna/.local/share"_s,
    .cacheHome = u"/Users/anna/.cache"_s,
    .pictures = u"/Users/anna/Immagini"_s,
};

struct Protected
{
    const char *path; // "~" is the home folder
    bool onMac;
    bool onLinux;
};

// Names a row by its path in the test's listing.
void PrintTo(const Protected &row, std::ostream *out)
{
    *out << '"' << row.path << '"';
}

class Blacklist : public testing::TestWithParam<Protected>
{
};

TEST_P(Blacklist, ByPlatform)
{
    QString path = QString::fromUtf8(GetParam().path);
    if (path.startsWith(u'~'))
        path = kHome + path.mid(1);
    EXPECT_EQ(blacklisted(path, kHome, Platform::Mac, kXdg), GetParam().onMac) << "macOS";
    EXPECT_EQ(blacklisted(path, kHome, Platform::Linux, kXdg), GetParam().onLinux) << "Linux";
}

INSTANTIATE_TEST_SUITE_P(Rules, Blacklist, testing::Values(
    // Both platforms.
    Protected{"", true, true},
    Protected{"/", true, true},
    Protected{"~", true, true},
    Protected{"~/", true, true},
    Protected{"~//", true, true},
    Protected{"~/code/app/.git", true, true},
    Protected{"~/code/app/.git/objects", true, true},
    Protected{"~/code/app/.github", false, false},
    Protected{"~/code/app/x.gitignore", false, false},
    Protected{"~/Foto/Vacanze.photoslibrary", true, true},
    Protected{"~/Foto/Vacanze.photoslibrary/originals", true, true},
    Protected{"~/code/app/node_modules", false, false},
    Protected{"~/code/../.ssh", false, true},
    // macOS mail and photos, and every folder above them.
    Protected{"~/Library/Mail", true, false},
    Protected{"~/Library/Mail/V10", true, false},
    Protected{"~/Library/Mailbox", false, false},
    Protected{"~/Library/Containers/com.apple.mail", true, false},
    Protected{"~/Library/Group Containers/group.com.apple.mail/x", true, false},
    Protected{"~/Library/Photos", true, false},
    Protected{"~/Pictures", true, false},
    Protected{"~/Pictures/", true, false},
    Protected{"~/Library", true, false},
    Protected{"~/Library/Containers", true, false},
    Protected{"~/Library/Caches", false, false},
    // Linux keys, passwords, mail and the localised pictures folder, and the folders above.
    Protected{"~/.ssh", false, true},
    Protected{"~/.ssh/id_ed25519", false, true},
    Protected{"~/.gnupg", false, true},
    Protected{"~/.password-store/web", false, true},
    Protected{"~/.thunderbird", false, true},
    Protected{"~/.local/share/evolution/mail", false, true},
    Protected{"~/.local/share/keyrings", false, true},
    Protected{"~/.local/share", false, true},
    Protected{"~/.local", false, true},
    Protected{"~/.local/share/Trash", false, false},
    Protected{"~/Immagini/2024", false, true},
    Protected{"~/.cache/pip", false, false},
    Protected{"/Users", true, true},
    Protected{"/Users/annabella", false, false},
    Protected{"/opt/data", false, false}));

// A folder reached through a symbolic link is judged where a move would really act.
TEST(Blacklist, LinkedFolderOnTheWay)
{
    QTemporaryDir dir;
    const QString home = dir.path() + u"/home"_s;
    test::writeFile(home + u"/.ssh/id_ed25519"_s);
    test::makeDir(home + u"/code"_s);
    ASSERT_EQ(::symlink(QFile::encodeName(home).constData(), QFile::encodeName(home + u"/code/all"_s).constData()), 0);
    const XdgDirs xdg = XdgDirs::defaults(home);
    EXPECT_TRUE(blacklisted(home + u"/code/all/.ssh"_s, home, Platform::Linux, xdg));
    EXPECT_TRUE(blacklisted(home + u"/code/all"_s + u"/"_s, home, Platform::Linux, xdg) == false);
    EXPECT_FALSE(blacklisted(home + u"/code/all/other"_s, home, Platform::Linux, xdg));
}

TEST(Blacklist, PicturesFolderFromUserDirs)
{
    const QString text = u"# written by xdg-user-dirs-update\n"
                         u"XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n"
                         u"XDG_PICTURES_DIR=\"$HOME/Immagini\"\n"_s;
    EXPECT_EQ(parseUserDirsPictures(text, kHome), kHome + u"/Immagini"_s);
    EXPECT_EQ(parseUserDirsPictures(u"XDG_PICTURES_DIR=\"/srv/foto/\"\n"_s, kHome), u"/srv/foto"_s);
    EXPECT_EQ(parseUserDirsPictures(u"XDG_PICTURES_DIR=\"relative\"\n"_s, kHome), QString());
    EXPECT_EQ(parseUserDirsPictures(u"XDG_MUSIC_DIR=\"$HOME/Musica\"\n"_s, kHome), QString());
    // A folder the desktop disabled (the home folder itself) protects nothing more.
    const XdgDirs disabled{.dataHome = kXdg.dataHome, .cacheHome = kXdg.cacheHome,
                           .pictures = parseUserDirsPictures(u"XDG_PICTURES_DIR=\"$HOME/\"\n"_s, kHome)};
    EXPECT_FALSE(blacklisted(kHome + u"/code"_s, kHome, Platform::Linux, disabled));
}

// Sets environment variables for one test and restores them afterwards.
class ScopedEnv
{
public:
    explicit ScopedEnv(std::initializer_list<std::pair<const char *, QString>> values)
    {
        for (const auto &[name, value] : values) {
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value.toUtf8());
        }
    }
    ~ScopedEnv()
    {
        for (const auto &[name, value, wasSet] : m_saved) {
            if (wasSet)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }

private:
    struct Saved
    {
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> m_saved;
};

TEST(XdgDirs, FromTheEnvironmentWithRealDefaults)
{
    QTemporaryDir dir;
    const QString home = dir.path();
    {
        const ScopedEnv env{{"XDG_DATA_HOME", QString()}, {"XDG_CACHE_HOME", QString()}, {"XDG_CONFIG_HOME", QString()}};
        const XdgDirs dirs = XdgDirs::fromEnvironment(home);
        EXPECT_EQ(dirs.dataHome, home + u"/.local/share"_s);
        EXPECT_EQ(dirs.cacheHome, home + u"/.cache"_s);
        EXPECT_EQ(dirs.pictures, home + u"/Pictures"_s);
    }
    test::writeFile(home + u"/conf/user-dirs.dirs"_s, "XDG_PICTURES_DIR=\"$HOME/Immagini\"\n");
    const ScopedEnv env{{"XDG_DATA_HOME", u"/srv/data"_s}, {"XDG_CACHE_HOME", u"relative/cache"_s},
                        {"XDG_CONFIG_HOME", home + u"/conf"_s}};
    const XdgDirs dirs = XdgDirs::fromEnvironment(home);
    EXPECT_EQ(dirs.dataHome, u"/srv/data"_s);
    EXPECT_EQ(dirs.cacheHome, home + u"/.cache"_s) << "a relative value is ignored";
    EXPECT_EQ(dirs.pictures, home + u"/Immagini"_s);
}

class Glob : public testing::Test
{
protected:
    void SetUp() override
    {
        root = dir.path();
        for (const char *file : {"/a/one.txt", "/a/two.txt", "/a/.hidden", "/a/sub/x.txt", "/b/one.txt",
                                 "/b/[x].txt", "/c d/é.dmg", "/a/one.txtt"})
            test::writeFile(root + QString::fromUtf8(file));
        ASSERT_EQ(::symlink("nowhere", QFile::encodeName(root + u"/a/dangling"_s).constData()), 0);
    }
    QStringList rel(const QStringList &paths) const
    {
        QStringList out;
        for (const QString &path : paths)
            out.append(path.mid(root.size()));
        return out;
    }
    QTemporaryDir dir;
    QString root;
};

TEST_F(Glob, Patterns)
{
    struct Row
    {
        const char *pattern;
        QStringList expected;
    };
    const Row rows[] = {
        {"/a/one.txt", {u"/a/one.txt"_s}},
        {"/a/missing.txt", {}},
        {"/a/*.txt", {u"/a/one.txt"_s, u"/a/two.txt"_s}},
        {"/a/*", {u"/a/.hidden"_s, u"/a/dangling"_s, u"/a/one.txt"_s, u"/a/one.txtt"_s, u"/a/sub"_s, u"/a/two.txt"_s}},
        {"/a/**", {u"/a/.hidden"_s, u"/a/dangling"_s, u"/a/one.txt"_s, u"/a/one.txtt"_s, u"/a/sub"_s, u"/a/two.txt"_s}},
        {"/*/one.txt", {u"/a/one.txt"_s, u"/b/one.txt"_s}},
        {"/a/???.txt", {u"/a/one.txt"_s, u"/a/two.txt"_s}},
        {"/a/ONE.*", {}},
        {"/b/[x].*", {u"/b/[x].txt"_s}},
        {"/b/(x).*", {}},
        {"/c d/*.dmg", {u"/c d/é.dmg"_s}},
        {"/*/sub/*", {u"/a/sub/x.txt"_s}},
        {"/a/one.txt/*", {}},
        {"/a/dangling", {u"/a/dangling"_s}},
        {"/a//one.txt", {u"/a//one.txt"_s}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(rel(glob(root + QString::fromUtf8(row.pattern))), row.expected) << row.pattern;
}

// A name that is not UTF-8 cannot be named back exactly: decoding "bad\xff" gives the same
// text as the real, different name "bad\uFFFD", so it is never offered.
TEST_F(Glob, NamesThatAreNotUtf8AreLeftOut)
{
    const QByteArray folder = QFile::encodeName(root + u"/n"_s);
    test::makeDir(root + u"/n"_s);
    for (const QByteArray &name : {QByteArray("bad\xff.dmg"), QByteArray("bad\xef\xbf\xbd.dmg"), QByteArray("ok.dmg")}) {
        const QByteArray path = folder + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    EXPECT_EQ(rel(glob(root + u"/n/*.dmg"_s)), (QStringList{u"/n/bad\uFFFD.dmg"_s, u"/n/ok.dmg"_s}));
}

TEST_F(Glob, UnlistableFolderFailsTheExpansion)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root lists every folder";
    ASSERT_EQ(::chmod(QFile::encodeName(root + u"/a"_s).constData(), 0), 0);
    EXPECT_THROW(glob(root + u"/a/*"_s), Error);
    EXPECT_THROW(glob(root + u"/a/*/x"_s), Error);
    try {
        glob(root + u"/a/one.txt"_s);
        ADD_FAILURE() << "a name below an unreadable folder cannot be checked";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), u"Exists failed"_s);
    }
    ::chmod(QFile::encodeName(root + u"/a"_s).constData(), 0755);
}

} // namespace
