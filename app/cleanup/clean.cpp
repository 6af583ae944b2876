#include "app/cleanup/clean.h"

#include "app/cleanup/blacklist.h"
#include "app/cleanup/identity.h"
#include "app/cleanup/meter.h"
#include "app/cleanup/projects.h"
#include "app/cleanup/tools.h"
#include "app/cleanup/worker.h"
#include "app/platform/error.h"
#include "app/platform/trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zoradoza::cleanup {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Cleaning", text);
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
std::optional<ToolCall> toolCall(const Candidate &candidate, const CleanOptions &in)
{
    const QString xcrun = QStringLiteral("/usr/bin/xcrun");
    const Mode mode = candidate.mode();
    if (mode == Mode::simctl)
        return ToolCall{in.runner, xcrun, {QStringLiteral("simctl"), QStringLiteral("delete"), QStringLiteral("unavailable")}};
    if (mode == Mode::simruntime) {
        if (!candidate.identifier)
            throw Error(tr("il runtime non ha un identificativo"));
        return ToolCall{in.runner, xcrun,
                        {QStringLiteral("simctl"), QStringLiteral("runtime"), QStringLiteral("delete"), *candidate.identifier}};
    }
    if (mode == Mode::docker) {
        // Looked up again: the tool may have gone since the scan.
        std::optional<ToolAt> docker = _docker(in.runner, in.places.home, in.places.platform);
        if (!docker)
            throw Error(tr("docker non c'è più"));
        return ToolCall{docker->runner, docker->path, {QStringLiteral("system"), QStringLiteral("prune"), QStringLiteral("-af")}};
    }
    return std::nullopt;
}

// Removes the repository's record of the worktree that was at `folder` (whose real path, read
// before the move, is `realFolder`), and that record alone: a repository-wide prune would also
// drop the records of worktrees that are only absent for now (on a disk not mounted), which
// would then stop working when it comes back. A record that is not plainly this worktree's
// stays.
void forgetWorktree(const QString &record, const QString &realFolder)
{
    const QFileInfo info(record);
    if (info.isSymLink() || !info.isDir() || info.dir().dirName() != u"worktrees")
        return;
    QFile gitdir(record + QStringLiteral("/gitdir"));
    if (!gitdir.open(QIODevice::ReadOnly))
        return;
    const QString pointsTo = QDir::cleanPath(QString::fromUtf8(gitdir.readAll()).trimmed());
    if (pointsTo != realFolder + QStringLiteral("/.git"))
        return;
    QDir(record).removeRecursively();
}

class Cleaner
{
public:
    Cleaner(const CleanOptions &input, Places now)
        : m_in(input)
        , m_now(std::move(now))
    {
    }

    QCoro::Task<> clean(const Candidate &candidate)
    {
        const Mode mode = candidate.mode();
        if (mode == Mode::trash || mode == Mode::projects) {
            if (mode == Mode::projects)
                checkStillStale(candidate);
            moveAll(candidate);
        } else if (mode == Mode::worktrees) {
            co_await removeWorktree(candidate);
        } else if (const std::optional<ToolCall> call = toolCall(candidate, m_in)) {
            co_await _ok(call->runner, call->tool, call->args, m_in.toolTimeout);
        }
    }

private:
    bool refusedName(QStringView name) const { return protectedName(name, m_in.places.platform); }

    // A project dated again right before cleaning: one worked on since the scan stays.
    void checkStillStale(const Candidate &candidate) const
    {
        if (!candidate.staleBefore.isValid())
            return;
        for (const QString &path : candidate.paths) {
            if (lastActivity(path.left(path.lastIndexOf(u'/'))) > candidate.staleBefore)
                throw Error(tr("il progetto è tornato attivo dopo l'analisi"));
        }
    }

    // The object the scan saw at the candidate's path `index`, reached again and checked, or
    // the reason it stays.
    Reached checked(const Candidate &candidate, qsizetype index) const
    {
        const QString &path = candidate.paths[index];
        // The protected places as the scan saw them and as they are now.
        if (blacklisted(path, m_in.places) || blacklisted(path, m_now))
            throw Error(tr("è una cartella protetta"));
        if (candidate.seen.size() != candidate.paths.size())
            throw Error(tr("l'analisi non ha registrato che cosa fosse"));
        Reached reached = reach(m_in.places.home, path, candidate.seen[index]);
        if (refusedName(QFile::decodeName(reached.name)))
            throw Error(tr("è una cartella protetta"));
        if (reached.item.directory) {
            const Fd folder = openFolderAt(reached.parent.get(), reached.name.constData());
            const std::optional<FileStat> stat = folder.valid() ? statOf(folder.get()) : std::nullopt;
            if (!stat || stat->id != reached.item.id)
                throw Error(tr("è cambiato dopo l'analisi"));
            Meter inside(m_in.places.home, [this](QStringView name) { return refusedName(name); });
            if (inside.measureFolder(folder.get()) < 0)
                throw Error(tr("contiene un disco montato, un altro volume o una cartella protetta"));
        }
        return reached;
    }

    // Every path of the candidate is checked before any moves, and a move that fails puts the
    // ones already in the Trash back: a candidate is moved whole, or reported untouched and
    // left whole.
    void moveAll(const Candidate &candidate)
    {
        std::vector<Reached> items;
        for (qsizetype i = 0; i < candidate.paths.size(); ++i)
            items.push_back(checked(candidate, i));
        Trash &bin = trash(candidate.seen.first().first().dev);
        QStringList inTrash;
        try {
            for (qsizetype i = 0; i < candidate.paths.size(); ++i) {
                const Reached &item = items[size_t(i)];
                inTrash.append(bin.put(item.parent.get(), item.name, item.item.id, candidate.paths[i]));
            }
        } catch (const Error &) {
            for (qsizetype i = inTrash.size() - 1; i >= 0; --i)
                bin.takeBack(inTrash[i], items[size_t(i)].parent.get(), items[size_t(i)].name);
            throw;
        }
    }

    // The home Trash, opened once; a Trash that cannot be used refuses every move.
    Trash &trash(quint64 device)
    {
        if (!m_trash) {
            if (m_trashError)
                throw Error(*m_trashError);
            try {
                m_trash = openHomeTrash(m_now, device, m_in.clock);
            } catch (const Error &error) {
                m_trashError = error.message();
                throw;
            }
        }
        return *m_trash;
    }

    QCoro::Task<> removeWorktree(const Candidate &candidate)
    {
        if (candidate.paths.size() != 1)
            throw Error(tr("un worktree è una sola cartella"));
        const QString folder = candidate.paths.first();
        if (!co_await worktreeSafe(m_in.runner, folder, m_in.gitTimeout))
            throw Error(tr("il worktree ha lavoro non salvato o non ancora unito"));
        const QString git = QStringLiteral("/usr/bin/git");
        const QStringList gitDirArgs = {QStringLiteral("-C"), folder, QStringLiteral("rev-parse"),
                                        QStringLiteral("--path-format=absolute"), QStringLiteral("--git-dir")};
        const ToolResult gitDir = co_await m_in.runner.run(git, gitDirArgs, m_in.gitTimeout);
        if (gitDir.exitCode != 0)
            throw Error(tr("git non trova i dati del worktree"));
        const QString realFolder = QFileInfo(folder).canonicalFilePath();
        moveAll(candidate);
        forgetWorktree(gitDir.out.trimmed(), realFolder);
    }

    const CleanOptions &m_in;
    const Places m_now;
    std::unique_ptr<Trash> m_trash;
    std::optional<QString> m_trashError;
};

struct CleanJob
{
    QList<Candidate> candidates;
    CleanOptions input;
};

QCoro::Task<QList<Untouched>> cleanJob(CleanJob job)
{
    co_return co_await clean(std::move(job.candidates), std::move(job.input));
}

} // namespace

QCoro::Task<QList<Untouched>> clean(QList<Candidate> candidates, CleanOptions input)
{
    Cleaner cleaner(input, input.reread ? input.reread() : input.places);
    const auto total = int(std::count_if(candidates.cbegin(), candidates.cend(),
                                         [](const Candidate &candidate) { return candidate.cleanable(); }));
    int done = 0;
    QList<Untouched> untouched;
    for (const Candidate &candidate : std::as_const(candidates)) {
        if (!candidate.cleanable())
            continue;
        try {
            co_await cleaner.clean(candidate);
        } catch (const Error &error) {
            untouched.append({candidate, error.message()});
        } catch (const std::exception &error) {
            untouched.append({candidate, QString::fromUtf8(error.what())});
        }
        if (input.progress)
            input.progress(++done, total);
    }
    co_return untouched;
}

QCoro::Task<QList<Untouched>> cleanOffThread(QList<Candidate> candidates, CleanOptions input)
{
    // Built before the co_await: GCC 12 destroys a braced temporary of an awaited call twice.
    CleanJob job{std::move(candidates), std::move(input)};
    co_return co_await inWorker(cleanJob, std::move(job));
}

QCoro::Task<> _ok(Runner runner, QString tool, QStringList args, std::optional<std::chrono::milliseconds> timeout)
{
    const ToolResult result = co_await runner.run(tool, args, timeout);
    if (result.exitCode == 0)
        co_return;
    const QString said = result.err.trimmed();
    throw Error(tool + u' ' + args.join(u' ') + QStringLiteral(": ")
                + (said.isEmpty() ? tr("è uscito con il codice %1").arg(result.exitCode) : said));
}

} // namespace zoradoza::cleanup
