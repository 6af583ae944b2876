#include "app/cleanup/blacklist.h"
#include "app/cleanup/fsutil.h"
#include "app/cleanup/scan.h"
#include "app/platform/error.h"
#include "tests/support/environment.h"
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

Places placesOf(Platform platform)
{
    Places places = Places::under(kHome, platform);
    if (platform == Platform::Linux)
        places.pictures = u"/Users/anna/Immagini"_s;
    return places;
}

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
    EXPECT_EQ(blacklisted(path, placesOf(Platform::Mac)), GetParam().onMac) << "macOS";
    EXPECT_EQ(blacklisted(path, placesOf(Platform::Linux)), GetParam().onLinux) << "Linux";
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
    Protected{"~/code/../.ssh", true, true},
    // Nothing outside the home folder, however it is written.
    Protected{"~/../other-user", true, true},
    Protected{"~/code/../../other-user/code", true, true},
    Protected{"relative/path", true, true},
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
    // Keys and passwords on a Mac too; its file system ignores case, and so does the rule there.
    Protected{"~/Library/Keychains", true, false},
    Protected{"~/.ssh/config", true, true},
    Protected{"~/LIBRARY/mail/V10", true, false},
    Protected{"~/pictures", true, false},
    Protected{"~/.SSH", true, false},
    Protected{"/users/ANNA/library/caches", false, true},
    // Keys and passwords (on both), Linux mail and the localised pictures folder, and the
    // folders above.
    Protected{"~/.ssh", true, true},
    Protected{"~/.ssh/id_ed25519", true, true},
    Protected{"~/.gnupg", true, true},
    Protected{"~/.password-store/web", true, true},
    Protected{"~/.thunderbird", false, true},
    Protected{"~/.local/share/evolution/mail", false, true},
    Protected{"~/.local/share/keyrings", false, true},
    Protected{"~/.local/share", false, true},
    Protected{"~/.local", false, true},
    Protected{"~/.local/share/Trash", false, false},
    Protected{"~/Immagini/2024", false, true},
    Protected{"~/.cache/pip", false, false},
    Protected{"/Users", true, true},
    Protected{"/Users/annabella", true, true},
    Protected{"/opt/data", true, true}));

TEST(ProtectedName, KeysPasswordsKeyringsAndPhotosWhereverTheyAre)
{
    const struct
    {
        const char *name;
        bool onMac;
        bool onLinux;
    } rows[] = {
        {".ssh", true, true},           {".gnupg", true, true},        {".password-store", true, true},
        {"Vacanze.photoslibrary", true, true}, {"keyrings", false, true}, {".thunderbird", false, true},
        {"Keychains", true, false},     {".SSH", true, false},         {"KEYCHAINS", true, false},
        {"ssh", false, false},          {".ssh-agent", false, false},  {"node_modules", false, false},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(protectedName(QString::fromUtf8(row.name), Platform::Mac), row.onMac) << row.name;
        EXPECT_EQ(protectedName(QString::fromUtf8(row.name), Platform::Linux), row.onLinux) << row.name;
    }
}

// A folder reached through a symbolic link is judged where a move would really act.
TEST(Blacklist, LinkedFolderOnTheWay)
{
    QTemporaryDir dir;
    const QString home = dir.path() + u"/home"_s;
    test::writeFile(home + u"/.ssh/id_ed25519"_s);
    test::makeDir(home + u"/code"_s);
    ASSERT_EQ(::symlink(QFile::encodeName(home).constData(), QFile::encodeName(home + u"/code/all"_s).constData()), 0);
    const Places places = Places::under(home, Platform::Linux);
    EXPECT_TRUE(blacklisted(home + u"/code/all/.ssh"_s, places));
    EXPECT_TRUE(blacklisted(home + u"/code/all"_s + u"/"_s, places) == false);
    EXPECT_FALSE(blacklisted(home + u"/code/all/other"_s, places));
    // A link on the way out of the home folder leads outside it.
    ASSERT_EQ(::symlink("/usr", QFile::encodeName(home + u"/code/system"_s).constData()), 0);
    EXPECT_TRUE(blacklisted(home + u"/code/system/share"_s, places));
}

TEST(Places, UserFoldersFromUserDirs)
{
    const QString text = u"# written by xdg-user-dirs-update\n"
                         u"XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n"
                         u"XDG_PICTURES_DIR=\"$HOME/Immagini\"\n"
                         u"XDG_MUSIC_DIR=\"relative\"\n"
                         u"XDG_VIDEOS_DIR=\"/srv/video/\"\n"
                         u"XDG_TEMPLATES_DIR=\"$HOME/\"\n"
                         u"XDG_PICTURES_DIR=\"$HOME/Foto\"\n"_s;
    const QHash<QString, QString> dirs = parseUserDirs(text, kHome);
    EXPECT_EQ(dirs.value(u"DESKTOP"_s), kHome + u"/Scrivania"_s);
    EXPECT_EQ(dirs.value(u"PICTURES"_s), kHome + u"/Foto"_s) << "the last assignment wins, as in the shell";
    EXPECT_EQ(dirs.value(u"VIDEOS"_s), u"/srv/video"_s);
    EXPECT_EQ(dirs.value(u"TEMPLATES"_s), kHome) << "disabled: the home folder itself";
    EXPECT_FALSE(dirs.contains(u"MUSIC"_s)) << "a relative value is ignored";
    // A folder the desktop disabled (the home folder itself) protects nothing more.
    Places disabled = placesOf(Platform::Linux);
    disabled.pictures = kHome;
    EXPECT_FALSE(blacklisted(kHome + u"/code"_s, disabled));
}

// One rule for every folder of user-dirs.dirs: "$HOME" only at the start, a backslash keeps the
// next character, relative values are ignored, the last assignment wins.
TEST(Places, UserDirsValues)
{
    const struct
    {
        QString text;
        std::optional<QString> folder;
    } rows[] = {
        {u"XDG_DOWNLOAD_DIR=\"$HOME/Scaricati\"\n"_s, kHome + u"/Scaricati"_s},
        {u"  XDG_DOWNLOAD_DIR = \"/srv/download/\"  \n"_s, u"/srv/download"_s},
        {u"XDG_DOWNLOAD_DIR=\"$HOME/Dati \\\"vari\\\"\"\n"_s, kHome + u"/Dati \"vari\""_s},
        {u"XDG_DOWNLOAD_DIR=\"/srv/a\\\\b\"\n"_s, u"/srv/a\\b"_s},
        {u"XDG_DOWNLOAD_DIR=\"$HOME/costo \\$5\"\n"_s, kHome + u"/costo $5"_s},
        {u"XDG_DOWNLOAD_DIR=\"\\$HOME/x\"\n"_s, std::nullopt},
        {u"XDG_DOWNLOAD_DIR=\"/srv/$HOME\"\n"_s, u"/srv/$HOME"_s},
        {u"XDG_DOWNLOAD_DIR=\"$HOMEWORK\"\n"_s, std::nullopt},
        {u"XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"\n"_s, kHome + u"/b"_s},
        {u"# XDG_DOWNLOAD_DIR=\"$HOME/Vecchi\"\n"_s, std::nullopt},
        {u"XDG_DOWNLOAD_DIR=\"$HOME/\"\n"_s, kHome},
        {u"XDG_DOWNLOAD_DIR=\"$HOME\"\n"_s, kHome},
        {u"XDG_DOWNLOAD_DIR=\"relative/path\"\n"_s, std::nullopt},
        {u"XDG_DOWNLOAD_DIR=\"/a\"b\"\n"_s, std::nullopt},
        {u"XDG_DOWNLOAD_DIR=$HOME/unquoted\n"_s, std::nullopt},
        {u"XDG_MUSIC_DIR=\"$HOME/Musica\"\n"_s, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto &row : rows) {
        const QHash<QString, QString> dirs = parseUserDirs(row.text, kHome);
        const auto found = dirs.constFind(u"DOWNLOAD"_s);
        EXPECT_EQ(found == dirs.cend() ? std::nullopt : std::optional<QString>(*found), row.folder) << row.text.toStdString();
    }
}

TEST(Places, FromTheEnvironmentWithRealDefaults)
{
    QTemporaryDir dir;
    const QString home = dir.path();
    QHash<QString, QString> environment{{u"HOME"_s, home}};
    const auto variable = [&environment](const char *name) { return environment.value(QString::fromLatin1(name)); };
    const Places plain = placesFrom(Platform::Linux, variable);
    EXPECT_EQ(plain.home, home);
    EXPECT_EQ(plain.configHome, home + u"/.config"_s);
    EXPECT_EQ(plain.dataHome, home + u"/.local/share"_s);
    EXPECT_EQ(plain.cacheHome, home + u"/.cache"_s);
    EXPECT_EQ(plain.pictures, home + u"/Pictures"_s);
    EXPECT_EQ(plain.trash, home + u"/.local/share/Trash"_s);

    test::writeFile(home + u"/conf/user-dirs.dirs"_s, "XDG_PICTURES_DIR=\"$HOME/Immagini\"\n");
    environment.insert(u"XDG_DATA_HOME"_s, u"/srv/data/"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, u"relative/cache"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/conf"_s);
    const Places set = placesFrom(Platform::Linux, variable);
    EXPECT_EQ(set.dataHome, u"/srv/data"_s);
    EXPECT_EQ(set.trash, u"/srv/data/Trash"_s) << "the Trash follows the data folder";
    EXPECT_EQ(set.cacheHome, home + u"/.cache"_s) << "a relative value is ignored";
    EXPECT_EQ(set.pictures, home + u"/Immagini"_s);
    // A relative data folder never puts the Trash where the program happens to run.
    environment.insert(u"XDG_DATA_HOME"_s, u"share"_s);
    EXPECT_EQ(placesFrom(Platform::Linux, variable).trash, home + u"/.local/share/Trash"_s);

    const Places mac = placesFrom(Platform::Mac, variable);
    EXPECT_EQ(mac.trash, home + u"/.Trash"_s);
    EXPECT_EQ(mac.pictures, home + u"/Pictures"_s) << "a Mac has no user-dirs.dirs";
    EXPECT_EQ(mac.cacheHome, home + u"/Library/Caches"_s) << "a Mac keeps its own folders whatever XDG says";
    EXPECT_EQ(mac.dataHome, home + u"/Library/Application Support"_s);
    EXPECT_EQ(mac.logs, home + u"/Library/Logs"_s);
    EXPECT_EQ(mac.simulatorDevices, home + u"/Library/Developer/CoreSimulator/Devices"_s);
    EXPECT_TRUE(set.library.isEmpty() && set.logs.isEmpty()) << "Linux has no Library";

    // The runtime folder, where the user's sockets are, only by an absolute value.
    EXPECT_EQ(set.runtimeDir, QString());
    environment.insert(u"XDG_RUNTIME_DIR"_s, u"run/user"_s);
    EXPECT_EQ(placesFrom(Platform::Linux, variable).runtimeDir, QString());
    environment.insert(u"XDG_RUNTIME_DIR"_s, u"/run/user/1000"_s);
    EXPECT_EQ(placesFrom(Platform::Linux, variable).runtimeDir, u"/run/user/1000"_s);
    EXPECT_EQ(placesFrom(Platform::Mac, variable).runtimeDir, u"/run/user/1000"_s);
}

// A variable whose bytes are not valid text can only be read as a look-alike: the folders it
// names are listed, so that nothing at or below them is ever read or touched.
TEST(Places, FoldersNamedWithBytesThatAreNotTextAreLookAlikes)
{
    test::Environment environment;
    environment.set("HOME", u"/home/ada"_s);
    environment.unset("XDG_CONFIG_HOME");
    environment.unset("XDG_CACHE_HOME");
    environment.unset("XDG_STATE_HOME");
    environment.set("XDG_DATA_HOME", u"/srv/dati"_s);
    qputenv("XDG_DATA_HOME", "/srv/dat\xec/");
    const Places places = readPlaces(Platform::Linux);
    EXPECT_EQ(places.dataHome, u"/srv/dat\uFFFD"_s);
    EXPECT_EQ(places.lookAlikes, QStringList{u"/srv/dat\uFFFD"_s});
    EXPECT_EQ(places.lookAlikeHolding(places.trash), std::optional<QString>(u"/srv/dat\uFFFD"_s));
    EXPECT_EQ(places.lookAlikeHolding(u"/home/ada/.cache"_s), std::nullopt);

    qputenv("HOME", "/home/caf\xe9");
    const Places home = readPlaces(Platform::Linux);
    EXPECT_TRUE(home.lookAlikeHolding(home.home).has_value());
    EXPECT_TRUE(home.lookAlikeHolding(home.cacheHome).has_value()) << "the defaults below it are look-alikes too";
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

// A folder the system will not show for lack of permission (on a Mac, one the user denied the
// app) is told apart from a failure, so that the scan can leave its entry out with a note.
TEST_F(Glob, FolderClosedForLackOfPermissionIsReportedAsSuch)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root lists every folder";
    ASSERT_EQ(::chmod(QFile::encodeName(root + u"/a"_s).constData(), 0), 0);
    EXPECT_THROW(glob(root + u"/a/*"_s), fs::AccessDenied);
    EXPECT_THROW(glob(root + u"/a/*/x"_s), fs::AccessDenied);
    EXPECT_THROW(glob(root + u"/a/one.txt"_s), fs::AccessDenied);
    ::chmod(QFile::encodeName(root + u"/a"_s).constData(), 0755);
}

} // namespace
