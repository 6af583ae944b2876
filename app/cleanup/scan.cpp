#include "app/cleanup/scan.h"

#include "app/cleanup/meter.h"
#include "app/cleanup/projects.h"
#include "app/cleanup/tools.h"
#include "app/platform/error.h"

#include <QCoroFuture>
#include <QEventLoop>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <optional>
#include <variant>

using namespace Qt::StringLiterals;

namespace zoradoza::cleanup {

namespace {

constexpr qint64 kDaySeconds = 86400;

// A leading "~" is the home folder; a leading "$XDG_DATA_HOME" or "$XDG_CACHE_HOME" the
// desktop's folder, so the Linux catalog names the Trash and caches where they really are.
QString expand(const QString &pattern, const ScanInput &input)
{
    if (pattern.startsWith(u'~'))
        return input.home + pattern.mid(1);
    const std::pair<QStringView, const QString &> variables[] = {
        {u"$XDG_DATA_HOME", input.xdg.dataHome},
        {u"$XDG_CACHE_HOME", input.xdg.cacheHome},
    };
    for (const auto &[name, folder] : variables) {
        if (pattern == name || pattern.startsWith(name + u'/'))
            return folder + pattern.mid(name.size());
    }
    return pattern;
}

QString shortened(const QString &path, const QString &home)
{
    if (path == home || path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

QString lastPiece(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

bool inside(const QString &path, const QString &other)
{
    return path.startsWith(other + u'/');
}

// The candidates without those lying wholly inside another candidate, judged on the list as
// it was before any removal. Candidates without paths always stay.
QList<Candidate> withoutNested(const QList<Candidate> &candidates)
{
    QList<Candidate> kept;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QStringList &paths = candidates[i].paths;
        const auto within = [&](const QString &path) {
            for (qsizetype j = 0; j < candidates.size(); ++j) {
                if (j != i && std::any_of(candidates[j].paths.begin(), candidates[j].paths.end(),
                                          [&path](const QString &other) { return inside(path, other); }))
                    return true;
            }
            return false;
        };
        if (paths.isEmpty() || !std::all_of(paths.begin(), paths.end(), within))
            kept.append(candidates[i]);
    }
    return kept;
}

// A scan's result, or the text of the failure that voided it: an Error cannot cross a QFuture.
using Outcome = std::variant<ScanResult, QString>;

QCoro::Task<> scanInto(ScanInput input, std::optional<Outcome> &outcome, QEventLoop &loop)
{
    try {
        outcome = co_await scan(std::move(input));
    } catch (const Error &error) {
        outcome = error.message();
    } catch (const std::exception &error) {
        outcome = QString::fromLocal8Bit(error.what());
    }
    loop.quit();
}

// Runs in the worker thread: the scan waits for its child processes in an event loop of this
// thread's own.
Outcome scanInWorker(ScanInput input)
{
    QEventLoop loop;
    std::optional<Outcome> outcome;
    const QCoro::Task<> running = scanInto(std::move(input), outcome, loop);
    if (!outcome)
        loop.exec();
    return std::move(*outcome);
}

bool markerFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace

QCoro::Task<ScanResult> scan(ScanInput input)
{
    const Catalog &catalog = input.catalog;
    const auto protectedPath = [&input](const QString &path) {
        return blacklisted(path, input.home, input.platform, input.xdg);
    };
    const QDateTime cutoff = input.now.addSecs(-qint64(catalog.staleMonths) * 30 * kDaySeconds);

    QSet<QString> kinds;
    bool worktrees = false;
    for (const Entry &entry : catalog.items) {
        if (entry.mode == u"projects") {
            if (!entry.kind)
                throw Error(u"catalogo: la voce \""_s + entry.name + u"\" non ha \"kind\""_s);
            kinds.insert(*entry.kind);
        }
        worktrees = worktrees || entry.mode == u"worktrees";
    }
    QList<Found> found;
    if (!kinds.isEmpty() || worktrees) {
        QStringList roots;
        for (const QString &root : catalog.projectRoots) {
            const QString expanded = expand(root, input);
            if (QFileInfo(expanded).isDir())
                roots.append(expanded);
        }
        found = findInProjects(roots, kinds);
    }

    QList<Candidate> candidates;
    for (const Entry &entry : catalog.items) {
        if (entry.mode == u"trash" || entry.mode == u"report") {
            QStringList matches;
            for (const QString &pattern : entry.paths)
                matches += glob(expand(pattern, input));
            matches.removeIf(protectedPath);
            if (entry.each) {
                for (const QString &path : matches)
                    candidates.append({.entry = entry, .label = entry.name + u": "_s + lastPiece(path), .paths = {path}});
            } else if (!matches.isEmpty()) {
                candidates.append({.entry = entry, .label = entry.name, .paths = matches});
            }
        } else if (entry.mode == u"projects") {
            for (const Found &pair : std::as_const(found)) {
                if (pair.kind != *entry.kind || protectedPath(pair.folder))
                    continue;
                const QString project = pair.folder.left(pair.folder.lastIndexOf(u'/'));
                const auto marker = std::find_if(entry.marker.begin(), entry.marker.end(), [&project](const QString &name) {
                    return markerFile(project + u'/' + name);
                });
                if (marker == entry.marker.end() || lastActivity(project) > cutoff)
                    continue;
                candidates.append({.entry = entry,
                                   .label = *entry.kind + u" · "_s + shortened(project, input.home),
                                   .paths = {pair.folder}});
            }
        } else if (entry.mode == u"worktrees") {
            for (const Found &pair : std::as_const(found)) {
                if (pair.kind != u"worktree" || protectedPath(pair.folder))
                    continue;
                if (co_await worktreeSafe(input.runner, pair.folder))
                    candidates.append({.entry = entry,
                                       .label = entry.name + u": "_s + shortened(pair.folder, input.home),
                                       .paths = {pair.folder}});
            }
        } else if (entry.mode == u"simctl") {
            candidates += co_await _simctl(input.runner, entry, input.home, input.platform);
        } else if (entry.mode == u"simruntime") {
            candidates += co_await _simRuntimes(input.runner, entry, input.platform);
        } else if (entry.mode == u"docker") {
            candidates += co_await _dockerScan(input.runner, entry, input.home, input.platform);
        }
    }

    candidates = withoutNested(candidates);
    Meter meter(input.home);
    for (Candidate &candidate : candidates) {
        if (candidate.paths.isEmpty())
            continue;
        qint64 sum = 0;
        for (const QString &path : std::as_const(candidate.paths)) {
            const qint64 size = meter.measure(path);
            if (size < 0) {
                sum = -1;
                break;
            }
            sum += size;
        }
        candidate.sizeBytes = sum;
    }
    candidates.removeIf([](const Candidate &candidate) { return candidate.sizeBytes <= 0; });
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.sizeBytes > b.sizeBytes; });
    co_return ScanResult{.candidates = candidates};
}

QCoro::Task<ScanResult> scanOffThread(ScanInput input)
{
    const Outcome outcome = co_await QtConcurrent::run(scanInWorker, std::move(input));
    if (const auto *error = std::get_if<QString>(&outcome))
        throw Error(*error);
    co_return std::get<ScanResult>(outcome);
}

} // namespace zoradoza::cleanup
