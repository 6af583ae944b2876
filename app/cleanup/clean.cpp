#include "app/cleanup/clean.h"

#include "app/cleanup/blacklist.h"
#include "app/cleanup/identity.h"
#include "app/cleanup/meter.h"
#include "app/cleanup/projects.h"
#include "app/cleanup/tools.h"
#include "app/cleanup/worker.h"
#include "app/platform/error.h"
#include "app/platform/toolpaths.h"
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
    const Mode mode = candidate.mode();
    if (mode == Mode::simctl)
        return ToolCall{in.runner, tool::xcrun, {QStringLiteral("simctl"), QStringLiteral("delete"), QStringLiteral("unavailable")}};
    if (mode == Mode::simruntime) {
        if (!candidate.identifier)
            throw Error(QCoreApplication::translate("Cleaning", "il runtime non ha un identificativo"));
        return ToolCall{in.runner, tool::xcrun,
                        {QStringLiteral("simctl"), QStringLiteral("runtime"), QStringLiteral("delete"), *candidate.identifier}};
    }
    if (mode == Mode::docker) {
        // Looked up again: the tool may have gone since the scan.
        std::optional<ToolAt> docker = dockerTool(in.runner, in.places.home, in.places.platform);
        if (!docker)
            throw Error(QCoreApplication::translate("Cleaning", "docker non c'è più"));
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

// A candidate whose move failed and whose put-back failed too: the message says where each of
// its parts is; `left` are the places in the Trash of what stayed there.
class PartlyMoved : public Error
{
public:
    PartlyMoved(const QString &message, QStringList left)
        : Error(message)
        , m_left(std::move(left))
    {
    }
    const QStringList &left() const { return m_left; }

private:
    QStringList m_left;
};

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
            co_await runToSuccess(call->runner, call->tool, call->args, m_in.toolTimeout);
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
                throw Error(QCoreApplication::translate("Cleaning", "il progetto è tornato attivo dopo l'analisi"));
        }
    }

    // The object the scan saw at the candidate's path `index`, reached again and checked, or
    // the reason it stays.
    Reached checked(const Candidate &candidate, qsizetype index) const
    {
        const QString &path = candidate.paths[index];
        // The protected places as the scan saw them and as they are now.
        if (blacklisted(path, m_in.places) || blacklisted(path, m_now))
            throw Error(QCoreApplication::translate("Cleaning", "è una cartella protetta"));
        if (m_in.places.lookAlikeHolding(path) || m_now.lookAlikeHolding(path))
            throw Error(QCoreApplication::translate("Cleaning", "il nome di una cartella del percorso non è UTF-8 valido"));
        if (candidate.seen.size() != candidate.paths.size())
            throw Error(QCoreApplication::translate("Cleaning", "l'analisi non ha registrato che cosa fosse"));
        Reached reached = reach(m_in.places.home, path, candidate.seen[index]);
        if (refusedName(QFile::decodeName(reached.name)))
            throw Error(QCoreApplication::translate("Cleaning", "è una cartella protetta"));
        if (reached.item.directory) {
            const Fd folder = openFolderAt(reached.parent.get(), reached.name.constData());
            const std::optional<FileStat> stat = folder.valid() ? statOf(folder.get()) : std::nullopt;
            if (!stat || stat->id != reached.item.id)
                throw Error(QCoreApplication::translate("Cleaning", "è cambiato dopo l'analisi"));
            Meter inside(m_in.places.home, [this](QStringView name) { return refusedName(name); });
            const Size size = inside.measureFolder(folder.get(), path);
            if (size.refused)
                throw Error(QCoreApplication::translate("Cleaning",
                                                        "contiene un disco montato, un altro volume o una cartella protetta"));
            if (size.unseen)
                throw Error(*size.unseen);
        }
        return reached;
    }

    // Every path of the candidate is checked before any moves, and a move that fails puts the
    // ones already in the Trash back: a candidate is moved whole, or reported with where each
    // of its parts is.
    void moveAll(const Candidate &candidate)
    {
        std::vector<Reached> items;
        for (qsizetype i = 0; i < candidate.paths.size(); ++i)
            items.push_back(checked(candidate, i));
        Trash &bin = trash();
        QStringList inTrash;
        try {
            for (qsizetype i = 0; i < candidate.paths.size(); ++i) {
                const Reached &item = items[size_t(i)];
                inTrash.append(bin.put(item.parent.get(), item.name, item.item.id, candidate.paths[i]));
            }
        } catch (const Error &error) {
            const auto *other = dynamic_cast<const LeftInTrash *>(&error);
            QStringList where;
            QStringList left;
            for (qsizetype i = candidate.paths.size() - 1; i >= 0; --i) {
                const QString &path = candidate.paths[i];
                if (i < inTrash.size() && !bin.takeBack(inTrash[i], items[size_t(i)].parent.get(), items[size_t(i)].name)) {
                    left.prepend(bin.whereIs(inTrash[i]));
                    where.prepend(QCoreApplication::translate("Cleaning", "%1 è nel Cestino come %2").arg(path, left.first()));
                } else if (i == inTrash.size() && other) {
                    left.prepend(bin.whereIs(other->inTrash()));
                    where.prepend(QCoreApplication::translate("Cleaning", "al posto di %1 c'era un altro oggetto, ora nel Cestino "
                                                                          "come %2")
                                      .arg(path, left.first()));
                } else {
                    where.prepend(QCoreApplication::translate("Cleaning", "%1 è al suo posto").arg(path));
                }
            }
            if (left.isEmpty())
                throw;
            throw PartlyMoved(error.message() + QStringLiteral(": ") + where.join(QStringLiteral("; ")), left);
        }
    }

    // The home Trash, opened once; a Trash that cannot be used refuses every move.
    Trash &trash()
    {
        if (!m_trash) {
            if (m_trashError)
                throw Error(*m_trashError);
            try {
                if (insideProtected(m_now.trash, m_now))
                    throw Error(QCoreApplication::translate("Cleaning", "Cestino non utilizzabile (%1): è dentro una cartella "
                                                                        "protetta")
                                    .arg(m_now.trash));
                m_trash = openHomeTrash(m_now, m_in.clock, m_in.trashRename);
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
            throw Error(QCoreApplication::translate("Cleaning", "un worktree è una sola cartella"));
        const QString folder = candidate.paths.first();
        if (!co_await worktreeSafe(m_in.runner, folder, m_in.gitTimeout))
            throw Error(QCoreApplication::translate("Cleaning", "il worktree ha lavoro non salvato o non ancora unito"));
        const QStringList gitDirArgs = {QStringLiteral("-C"), folder, QStringLiteral("rev-parse"),
                                        QStringLiteral("--path-format=absolute"), QStringLiteral("--git-dir")};
        const ToolResult gitDir = co_await m_in.runner.run(tool::git, gitDirArgs, m_in.gitTimeout);
        if (gitDir.exitCode != 0)
            throw Error(QCoreApplication::translate("Cleaning", "git non trova i dati del worktree"));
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
                                         [](const Candidate &candidate) { return candidate.mode() != Mode::report; }));
    int done = 0;
    QList<Untouched> untouched;
    for (const Candidate &candidate : std::as_const(candidates)) {
        if (candidate.mode() == Mode::report)
            continue;
        try {
            // What the scan could not examine stays, whatever the list given says.
            if (candidate.refusal)
                throw Error(*candidate.refusal);
            co_await cleaner.clean(candidate);
        } catch (const PartlyMoved &error) {
            untouched.append({candidate, error.message(), error.left()});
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

QCoro::Task<> runToSuccess(Runner runner, QString tool, QStringList args, std::optional<std::chrono::milliseconds> timeout)
{
    const ToolResult result = co_await runner.run(tool, args, timeout);
    if (result.exitCode == 0)
        co_return;
    const QString said = result.err.trimmed();
    throw Error(tool + u' ' + args.join(u' ') + QStringLiteral(": ")
                + (said.isEmpty() ? QCoreApplication::translate("Cleaning", "è uscito con il codice %1").arg(result.exitCode)
                                  : said));
}

} // namespace zoradoza::cleanup
