#include "app/cleanup/clean.h"

#include "app/cleanup/projects.h"
#include "app/cleanup/rename.h"
#include "app/cleanup/tools.h"
#include "app/platform/error.h"
#include "app/platform/json.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <exception>
#include <optional>
#include <utility>

namespace zoradoza::cleanup {

namespace {

// Something exists at `path`; a link counts as itself, even when it leads nowhere.
bool present(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() || info.exists();
}

Error cannotTrash(const QString &path)
{
    return Error(QCoreApplication::translate("Cleanup", "Non riesco a spostarlo nel Cestino: %1").arg(path));
}

// A tool's own delete command for what it owns.
struct ToolCall
{
    Runner runner;
    QString tool;
    QStringList args;
};

// The delete command of a "simctl", "simruntime" or "docker" candidate; none for any other
// mode. Throws Error when the command cannot be formed.
std::optional<ToolCall> toolCall(const Candidate &candidate, const CleanInput &in)
{
    const QString xcrun = QStringLiteral("/usr/bin/xcrun");
    const QString &mode = candidate.mode();
    if (mode == u"simctl")
        return ToolCall{in.runner, xcrun, {QStringLiteral("simctl"), QStringLiteral("delete"), QStringLiteral("unavailable")}};
    if (mode == u"simruntime") {
        if (!candidate.identifier)
            throw Error(QStringLiteral("runtime senza identificativo: ") + candidate.label);
        return ToolCall{in.runner, xcrun,
                        {QStringLiteral("simctl"), QStringLiteral("runtime"), QStringLiteral("delete"), *candidate.identifier}};
    }
    if (mode == u"docker") {
        // Looked up again: the tool may have gone since the scan.
        std::optional<ToolAt> docker = _docker(in.runner, in.home, in.platform);
        if (!docker)
            throw Error(QStringLiteral("docker non trovato"));
        return ToolCall{docker->runner, docker->path, {QStringLiteral("system"), QStringLiteral("prune"), QStringLiteral("-af")}};
    }
    return std::nullopt;
}

class Cleaner
{
public:
    explicit Cleaner(const CleanInput &input) : m_in(input) {}

    QCoro::Task<> clean(const Candidate &candidate) const
    {
        const QString &mode = candidate.mode();
        if (mode == u"trash" || mode == u"projects") {
            for (const QString &path : candidate.paths)
                co_await move(path);
        } else if (mode == u"worktrees") {
            co_await removeWorktree(candidate);
        } else if (const std::optional<ToolCall> call = toolCall(candidate, m_in)) {
            co_await _ok(call->runner, call->tool, call->args);
        }
    }

private:
    // The protected-path rule is asked again right before each move: the folders on disk may
    // have changed since the scan.
    QCoro::Task<> move(const QString &path) const
    {
        if (blacklisted(path, m_in.home, m_in.platform, m_in.xdg))
            throw Error(QStringLiteral("blacklisted: ") + path);
        if (m_in.platform == Platform::Mac) {
            const QString trash = m_in.home + QStringLiteral("/.Trash");
            co_await moveToTrash(m_in.runner, path, trash, m_in.clock());
        } else {
            moveToDesktopTrash(path);
        }
    }

    QCoro::Task<> removeWorktree(const Candidate &candidate) const
    {
        if (candidate.paths.size() != 1)
            throw Error(QStringLiteral("un worktree è una sola cartella: ") + candidate.label);
        const QString folder = candidate.paths.first();
        if (!co_await worktreeSafe(m_in.runner, folder))
            throw Error(QStringLiteral("changed since the scan: ") + folder);
        const QString git = QStringLiteral("/usr/bin/git");
        const QStringList commonDir = {QStringLiteral("-C"), folder, QStringLiteral("rev-parse"),
                                       QStringLiteral("--path-format=absolute"), QStringLiteral("--git-common-dir")};
        const ToolResult common = co_await m_in.runner.run(git, commonDir);
        co_await move(folder);
        // The repository lists the worktree until its records of vanished worktrees are pruned.
        const QStringList prune = {QStringLiteral("--git-dir=") + common.out.trimmed(), QStringLiteral("worktree"),
                                   QStringLiteral("prune")};
        co_await m_in.runner.run(git, prune);
    }

    const CleanInput &m_in;
};

} // namespace

QCoro::Task<QList<Candidate>> clean(QList<Candidate> candidates, CleanInput input)
{
    const Cleaner cleaner(input);
    QList<Candidate> untouched;
    for (const Candidate &candidate : std::as_const(candidates)) {
        if (!candidate.cleanable())
            continue;
        try {
            co_await cleaner.clean(candidate);
        } catch (const std::exception &) {
            // What went wrong stays here: the user is told which candidates were left alone.
            untouched.append(candidate);
        }
    }
    co_return untouched;
}

QCoro::Task<> moveToTrash(Runner runner, QString path, QString trashFolder, QDateTime now)
{
    const QString name = path.section(u'/', -1);
    QString target = trashFolder + u'/' + name;
    // Items of one name can follow each other within a millisecond: the next free millisecond
    // keeps every name in the Trash unique.
    for (qint64 ms = now.toMSecsSinceEpoch(); present(target); ++ms)
        target = trashFolder + u'/' + name + u' ' + QString::number(ms);
    if (renameNoReplace(path, target) == 0)
        co_return;
    // Another volume, or no Trash folder: the Finder knows where such an item goes.
    const QString osascript = QStringLiteral("/usr/bin/osascript");
    const QStringList script = {QStringLiteral("-e"), finderDeleteScript(path)};
    const ToolResult finder = co_await runner.run(osascript, script);
    if (finder.exitCode != 0)
        throw cannotTrash(path);
}

void moveToDesktopTrash(const QString &path)
{
    // Qt falls back to the home Trash when the item's own file system has no trash; when it
    // cannot make that one either, it moves the item into the working directory and reports
    // success. With the home Trash in place that fallback can only fail, leaving an item from
    // another file system where it is.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString homeTrash = dataHome + QStringLiteral("/Trash");
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome))
        throw cannotTrash(path);
    if (!QFileInfo(homeTrash).isDir())
        QDir().mkdir(homeTrash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!QFileInfo(homeTrash).isDir())
        throw cannotTrash(path);
    if (!QFile::moveToTrash(path))
        throw cannotTrash(path);
}

QString finderDeleteScript(const QString &path)
{
    return QStringLiteral("tell application \"Finder\" to delete (POSIX file ") + QString::fromUtf8(jsonString(path))
        + u')';
}

QCoro::Task<> _ok(Runner runner, QString tool, QStringList args)
{
    const ToolResult result = co_await runner.run(tool, args);
    if (result.exitCode != 0)
        throw Error(tool + u' ' + args.join(u' ') + QStringLiteral(": ") + result.err.trimmed());
}

} // namespace zoradoza::cleanup
