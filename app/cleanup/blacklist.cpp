#include "app/cleanup/blacklist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace zoradoza::cleanup {

namespace {

// The user's own data on a Mac, below the home folder: mail and photos.
constexpr std::array kMacProtected{
    u"Library/Mail",
    u"Library/Containers/com.apple.mail",
    u"Library/Group Containers/group.com.apple.mail",
    u"Library/Photos",
    u"Pictures",
};

// The same kinds of data on Linux at their fixed places below the home folder: mail, keys,
// passwords. The pictures folder and the XDG data folders are added from XdgDirs.
constexpr std::array kLinuxProtected{
    u".thunderbird",
    u".ssh",
    u".gnupg",
    u".password-store",
};
constexpr std::array kLinuxProtectedData{
    u"evolution",
    u"keyrings",
};

QString withoutTrailingSlashes(QString path)
{
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QStringList protectedFolders(const QString &home, Platform platform, const XdgDirs &xdg)
{
    QStringList folders;
    if (platform == Platform::Mac) {
        for (const auto *name : kMacProtected)
            folders.append(home + u'/' + QStringView(name));
        return folders;
    }
    folders.append(xdg.pictures);
    for (const auto *name : kLinuxProtected)
        folders.append(home + u'/' + QStringView(name));
    for (const auto *name : kLinuxProtectedData)
        folders.append(xdg.dataHome + u'/' + QStringView(name));
    return folders;
}

bool matches(const QString &rawPath, const QString &home, const QStringList &folders)
{
    const QString path = withoutTrailingSlashes(rawPath);
    if (path.isEmpty() || path == withoutTrailingSlashes(home))
        return true;
    if (path.split(u'/').contains(u".git") || path.contains(u".photoslibrary"))
        return true;
    for (const QString &folder : folders) {
        // A folder the desktop disabled by pointing it at the home folder protects nothing
        // beyond the home folder itself.
        if (folder.isEmpty() || folder == home)
            continue;
        if (path == folder || path.startsWith(folder + u'/') || folder.startsWith(path + u'/'))
            return true;
    }
    return false;
}

// The path with "." and ".." resolved by name and the folders above it resolved through their
// symbolic links: where a move of the path would really act. The last piece stays as it is,
// since a link itself is what moves.
QString whereItActs(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(u'/');
    if (slash <= 0)
        return clean;
    const QString parent = QFileInfo(clean.left(slash)).canonicalFilePath();
    return parent.isEmpty() ? clean : parent + clean.mid(slash);
}

QString canonicalOr(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

XdgDirs XdgDirs::defaults(const QString &home)
{
    return {
        .dataHome = home + QStringLiteral("/.local/share"),
        .cacheHome = home + QStringLiteral("/.cache"),
        .pictures = home + QStringLiteral("/Pictures"),
    };
}

XdgDirs XdgDirs::fromEnvironment(const QString &home)
{
    XdgDirs dirs = defaults(home);
    // Relative values are invalid by the XDG rules and are ignored.
    const auto absoluteEnv = [](const char *name) {
        const QString value = qEnvironmentVariable(name);
        return value.startsWith(u'/') ? value : QString();
    };
    if (const QString data = absoluteEnv("XDG_DATA_HOME"); !data.isEmpty())
        dirs.dataHome = data;
    if (const QString cache = absoluteEnv("XDG_CACHE_HOME"); !cache.isEmpty())
        dirs.cacheHome = cache;
    QString config = absoluteEnv("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = home + QStringLiteral("/.config");
    QFile userDirs(config + QStringLiteral("/user-dirs.dirs"));
    if (userDirs.open(QIODevice::ReadOnly)) {
        const QString pictures = parseUserDirsPictures(QString::fromUtf8(userDirs.readAll()), home);
        if (!pictures.isEmpty())
            dirs.pictures = pictures;
    }
    return dirs;
}

QString parseUserDirsPictures(const QString &text, const QString &home)
{
    static const QRegularExpression line(
        QStringLiteral(R"re(^\s*XDG_PICTURES_DIR\s*=\s*"([^"]*)"\s*$)re"),
        QRegularExpression::MultilineOption);
    QString found;
    for (auto it = line.globalMatch(text); it.hasNext();)
        found = it.next().captured(1); // the last assignment wins, as in the shell
    if (found.startsWith(u"$HOME"))
        found = home + found.mid(5);
    if (!found.startsWith(u'/'))
        return {};
    return withoutTrailingSlashes(QDir::cleanPath(found));
}

bool blacklisted(const QString &path, const QString &home, Platform platform, const XdgDirs &xdg)
{
    if (matches(path, home, protectedFolders(home, platform, xdg)))
        return true;
    // A ".." or a linked folder on the way must not lead a protected folder past the test.
    const QString acting = whereItActs(path);
    if (matches(acting, home, protectedFolders(home, platform, xdg)))
        return true;
    const XdgDirs canonicalXdg{
        .dataHome = canonicalOr(xdg.dataHome),
        .cacheHome = canonicalOr(xdg.cacheHome),
        .pictures = canonicalOr(xdg.pictures),
    };
    const QString canonicalHome = canonicalOr(home);
    return matches(acting, canonicalHome, protectedFolders(canonicalHome, platform, canonicalXdg));
}

} // namespace zoradoza::cleanup
