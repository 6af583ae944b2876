#include "app/cleanup/blacklist.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <array>

namespace zoradoza::cleanup {

namespace {

// The user's own data on a Mac, below the home folder: mail, photos, keys and passwords.
constexpr std::array kMacProtected{
    u"Library/Mail",
    u"Library/Containers/com.apple.mail",
    u"Library/Group Containers/group.com.apple.mail",
    u"Library/Photos",
    u"Library/Keychains",
    u"Pictures",
    u".ssh",
    u".gnupg",
    u".password-store",
};

// The same kinds of data on Linux at their fixed places below the home folder: mail, keys,
// passwords. The pictures folder and the data folder's mail and keyrings come from Places.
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

// Folders that hold keys, passwords and keyrings wherever they are found.
constexpr std::array kProtectedNames{u".ssh", u".gnupg", u".password-store"};
constexpr std::array kMacProtectedNames{u"Keychains"};
constexpr std::array kLinuxProtectedNames{u"keyrings", u".thunderbird"};

Qt::CaseSensitivity caseOf(Platform platform)
{
    return platform == Platform::Mac ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

QString withoutTrailingSlashes(QString path)
{
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QStringList protectedFolders(const Places &places)
{
    QStringList folders;
    if (places.platform == Platform::Mac) {
        for (const auto *name : kMacProtected)
            folders.append(places.home + u'/' + QStringView(name));
        return folders;
    }
    folders.append(places.pictures);
    for (const auto *name : kLinuxProtected)
        folders.append(places.home + u'/' + QStringView(name));
    for (const auto *name : kLinuxProtectedData)
        folders.append(places.dataHome + u'/' + QStringView(name));
    return folders;
}

bool matches(const QString &rawPath, const Places &places)
{
    const Qt::CaseSensitivity cs = caseOf(places.platform);
    const QString path = withoutTrailingSlashes(rawPath);
    const QString home = withoutTrailingSlashes(places.home);
    if (home.isEmpty() || !path.startsWith(home + u'/', cs))
        return true;
    const QStringList pieces = path.split(u'/');
    if (pieces.contains(u".git", cs) || path.contains(u".photoslibrary", cs))
        return true;
    for (const QString &folder : protectedFolders(places)) {
        // A folder the desktop disabled by pointing it at the home folder protects nothing
        // beyond the home folder itself.
        if (folder.isEmpty() || folder.compare(home, cs) == 0)
            continue;
        if (path.compare(folder, cs) == 0 || path.startsWith(folder + u'/', cs) || folder.startsWith(path + u'/', cs))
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

bool blacklisted(const QString &path, const Places &places)
{
    if (matches(path, places))
        return true;
    // A ".." or a linked folder on the way must not lead a protected folder past the test.
    Places canonical = places;
    for (QString *folder : {&canonical.home, &canonical.dataHome, &canonical.pictures})
        *folder = canonicalOr(*folder);
    return matches(whereItActs(path), canonical);
}

bool insideProtected(const QString &path, const Places &places)
{
    const Qt::CaseSensitivity cs = caseOf(places.platform);
    const QString clean = withoutTrailingSlashes(path);
    const QStringList pieces = clean.split(u'/', Qt::SkipEmptyParts);
    if (std::any_of(pieces.begin(), pieces.end(), [&](const QString &piece) {
            return piece.compare(u".git", cs) == 0 || protectedName(piece, places.platform);
        }))
        return true;
    const QString home = withoutTrailingSlashes(places.home);
    for (const QString &folder : protectedFolders(places)) {
        if (folder.isEmpty() || folder.compare(home, cs) == 0)
            continue;
        if (clean.compare(folder, cs) == 0 || clean.startsWith(folder + u'/', cs))
            return true;
    }
    return false;
}

bool protectedName(QStringView name, Platform platform)
{
    const Qt::CaseSensitivity cs = caseOf(platform);
    const auto among = [&](const auto &names) {
        return std::any_of(names.begin(), names.end(), [&](const char16_t *n) { return name.compare(QStringView(n), cs) == 0; });
    };
    if (name.endsWith(u".photoslibrary", cs) || among(kProtectedNames))
        return true;
    return platform == Platform::Mac ? among(kMacProtectedNames) : among(kLinuxProtectedNames);
}

} // namespace zoradoza::cleanup
