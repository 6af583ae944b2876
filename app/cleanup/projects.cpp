#include "app/cleanup/projects.h"

#include "app/cleanup/fsutil.h"
#include "app/platform/error.h"
#include "app/platform/toolpaths.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace zoradoza::cleanup {

namespace {

// Build output, dependencies and system folders: never walked by either discovery walk.
constexpr std::array kSkipped{
    u".git", u"node_modules", u"build", u".dart_tool", u"Pods", u".gradle", u"Library",
    u"DerivedData", u".Trash",
};
// The only hidden folders the project walk enters: where agents and tools keep worktrees.
constexpr std::array kAllowedHidden{u".claude", u".worktrees", u".conductor"};
// Ignored files a worktree may lose because a build or an install makes them again.
constexpr std::array kRegenerable{
    u"node_modules", u"build", u".dart_tool", u".gradle", u"Pods", u"DerivedData", u".next",
    u"dist", u"target", u"__pycache__", u".pytest_cache", u".turbo", u".DS_Store", u".symlinks",
    u"ephemeral", u".flutter-plugins", u".flutter-plugins-dependencies", u"Generated.xcconfig",
    u"flutter_export_environment.sh", u"GeneratedPluginRegistrant.h", u"GeneratedPluginRegistrant.m",
};
constexpr std::array kDefaultBranches{u"origin/HEAD", u"origin/main", u"origin/master", u"main", u"master"};

constexpr int kProjectDepth = 6;
constexpr int kActivityDepth = 3;

template<std::size_t N>
bool oneOf(const std::array<const char16_t *, N> &names, QStringView name)
{
    return std::any_of(names.begin(), names.end(), [name](const char16_t *n) { return name == QStringView(n); });
}

bool descends(const QString &name, int depth)
{
    if (depth >= kProjectDepth || oneOf(kSkipped, name))
        return false;
    if (name.endsWith(u".app") || name.endsWith(u".photoslibrary"))
        return false;
    return !name.startsWith(u'.') || oneOf(kAllowedHidden, name);
}

// A linked worktree's `.git` is a file pointing into the main repository's worktrees folder;
// a submodule's points elsewhere.
bool isLinkedWorktree(const QString &folder)
{
    const QString marker = folder + u"/.git"_s;
    if (!fs::isNonDirectory(marker, u"Cannot check existence of file"_s))
        return false;
    QFile file(marker);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(marker + u": "_s + file.errorString());
    const std::optional<bool> linked = linksWorktree(file.readAll());
    if (!linked)
        throw Error(marker + u": non è testo UTF-8"_s);
    return *linked;
}

QCoro::Task<ToolResult> git(const Runner &runner, const QString &folder, QStringList args,
                            std::optional<std::chrono::milliseconds> timeout)
{
    args.prepend(folder);
    args.prepend(u"-C"_s);
    co_return co_await runner.run(tool::git, args, timeout);
}

} // namespace

std::optional<bool> linksWorktree(const QByteArray &gitFile)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(gitFile);
    if (utf8.hasError())
        return std::nullopt;
    static const QRegularExpression gitdir(u"^gitdir: .*/worktrees/"_s);
    return gitdir.match(text).hasMatch();
}

bool onlyRegenerableIgnored(const QString &status)
{
    for (const QString &line : status.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(u"!! "))
            return false;
        QString rest = line.mid(3);
        if (rest.endsWith(u'/'))
            rest.chop(1);
        const QStringList pieces = rest.split(u'/');
        if (std::none_of(pieces.begin(), pieces.end(), [](const QString &p) { return oneOf(kRegenerable, p); }))
            return false;
    }
    return true;
}

bool hidesEdits(const QString &entries)
{
    for (const QString &entry : entries.split(QChar(u'\0'), Qt::SkipEmptyParts)) {
        const QChar tag = entry.at(0);
        if (tag.isLower() || tag == u'S')
            return true;
    }
    return false;
}

QList<Found> findInProjects(const QStringList &roots, const QSet<QString> &kinds)
{
    QList<Found> found;
    std::vector<std::pair<QString, int>> stack;
    for (const QString &root : roots)
        stack.emplace_back(root, 0);
    while (!stack.empty()) {
        const auto [folder, depth] = std::move(stack.back());
        stack.pop_back();
        const auto entries = fs::list(folder);
        if (!entries)
            continue;
        if (isLinkedWorktree(folder))
            found.append({u"worktree"_s, folder});
        for (const fs::Listed &entry : *entries) {
            if (entry.type != fs::Type::Directory)
                continue;
            const QString path = folder + u'/' + entry.name;
            if (kinds.contains(entry.name))
                found.append({entry.name, path});
            else if (descends(entry.name, depth))
                stack.emplace_back(path, depth + 1);
        }
    }
    return found;
}

QDateTime lastActivity(const QString &folder)
{
    qint64 latest = 0;
    const QString index = folder + u"/.git/index"_s;
    try {
        if (fs::isNonDirectory(index, QString()))
            latest = std::max(latest, fs::modifiedAt(index).value_or(0));
    } catch (const Error &) {
        // An index that cannot be checked dates nothing; the files still do.
    }
    std::vector<std::pair<QString, int>> stack{{folder, 0}};
    while (!stack.empty()) {
        const auto [current, depth] = std::move(stack.back());
        stack.pop_back();
        const auto entries = fs::list(current);
        if (!entries)
            continue;
        for (const fs::Listed &entry : *entries) {
            const QString path = current + u'/' + entry.name;
            if (entry.type == fs::Type::Other)
                latest = std::max(latest, fs::modifiedAt(path).value_or(0));
            else if (entry.type == fs::Type::Directory && depth < kActivityDepth && !oneOf(kSkipped, entry.name))
                stack.emplace_back(path, depth + 1);
        }
    }
    return QDateTime::fromSecsSinceEpoch(latest);
}

QCoro::Task<bool> worktreeSafe(Runner runner, QString folder, std::optional<std::chrono::milliseconds> timeout)
{
    // Argument lists are built before each co_await: GCC 12 cannot keep a braced list alive
    // across a suspension.
    // Untracked files are listed whatever the user's or the repository's settings say.
    const QStringList statusArgs{u"status"_s, u"--porcelain"_s, u"--ignored"_s, u"--untracked-files=normal"_s};
    const ToolResult status = co_await git(runner, folder, statusArgs, timeout);
    if (status.exitCode != 0 || !onlyRegenerableIgnored(status.out))
        co_return false;
    const QStringList flagsArgs{u"ls-files"_s, u"-v"_s, u"-z"_s};
    const ToolResult flags = co_await git(runner, folder, flagsArgs, timeout);
    if (flags.exitCode != 0 || hidesEdits(flags.out))
        co_return false;
    for (const char16_t *name : kDefaultBranches) {
        const QStringList verifyArgs{u"rev-parse"_s, u"--verify"_s, u"--quiet"_s, QString::fromUtf16(name)};
        const ToolResult verify = co_await git(runner, folder, verifyArgs, timeout);
        if (verify.exitCode != 0)
            continue;
        const QStringList mergedArgs{u"merge-base"_s, u"--is-ancestor"_s, u"HEAD"_s, QString::fromUtf16(name)};
        const ToolResult merged = co_await git(runner, folder, mergedArgs, timeout);
        co_return merged.exitCode == 0;
    }
    co_return false;
}

} // namespace zoradoza::cleanup
