#include "app/cleanup/scan.h"

#include "app/cleanup/blacklist.h"
#include "app/cleanup/fsutil.h"
#include "app/cleanup/meter.h"
#include "app/cleanup/projects.h"
#include "app/cleanup/worker.h"
#include "app/cleanup/tools.h"
#include "app/platform/error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace zoradoza::cleanup {

namespace {

constexpr qint64 kDaySeconds = 86400;

// A leading "~" is the home folder; a leading XDG variable the desktop's folder, so the Linux
// catalog names the Trash and caches where they really are.
QString expand(const QString &pattern, const Places &places)
{
    if (pattern.startsWith(u'~'))
        return places.home + pattern.mid(1);
    const std::pair<QStringView, const QString &> variables[] = {
        {u"$XDG_DATA_HOME", places.dataHome},
        {u"$XDG_CACHE_HOME", places.cacheHome},
        {u"$XDG_CONFIG_HOME", places.configHome},
        {u"$XDG_STATE_HOME", places.stateHome},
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

// The project roots that are folders, named by their real place: a root that is a link to a
// folder elsewhere in the home is walked where it really is, so that every path found leads
// there without a link; a root that leads outside the home is left out.
QStringList realRoots(const Catalog &catalog, const Places &places)
{
    const QString canonicalHome = QFileInfo(places.home).canonicalFilePath();
    QStringList roots;
    for (const QString &root : catalog.projectRoots) {
        const QFileInfo info(expand(root, places));
        const QString real = info.canonicalFilePath();
        if (!info.isDir() || canonicalHome.isEmpty() || !real.startsWith(canonicalHome + u'/'))
            continue;
        roots.append(places.home + real.mid(canonicalHome.size()));
    }
    roots.removeDuplicates();
    return roots;
}

// Candidates whose files cleaning moves to the Trash (a tool removes the others' data itself).
bool movesFiles(Mode mode)
{
    return mode == Mode::trash || mode == Mode::projects || mode == Mode::worktrees;
}

// Records what each path of each candidate that cleaning moves leads to; such a candidate with
// a path that cannot be followed from the home folder without a link is dropped (measured as
// refused). Reported paths and simulator folders are never moved.
void recordChains(QList<Candidate> &candidates, const QString &home)
{
    for (Candidate &candidate : candidates) {
        if (!movesFiles(candidate.mode()))
            continue;
        for (const QString &path : std::as_const(candidate.paths)) {
            const std::optional<IdChain> chain = recordChain(home, path);
            if (!chain) {
                candidate.sizeBytes = -1;
                break;
            }
            candidate.seen.append(*chain);
        }
    }
}

// Measures every candidate that has paths with one meter. A candidate holding something the
// meter refuses is dropped; one holding something it could not see is kept, with the reason,
// and never cleaned.
void measure(QList<Candidate> &candidates, const Places &places)
{
    const Platform platform = places.platform;
    Meter meter(places.home, [platform](QStringView name) { return protectedName(name, platform); });
    for (Candidate &candidate : candidates) {
        if (candidate.paths.isEmpty() || candidate.sizeBytes < 0)
            continue;
        const Size size = meter.measure(candidate.paths);
        if (size.refused) {
            candidate.sizeBytes = -1;
            continue;
        }
        candidate.sizeBytes = size.bytes;
        candidate.sharedBytes = size.shared;
        if (size.unseen && movesFiles(candidate.mode()))
            candidate.refusal = size.unseen;
    }
    candidates.removeIf([](const Candidate &candidate) {
        return candidate.sizeBytes < 0 || (candidate.sizeBytes + candidate.sharedBytes <= 0 && !candidate.refusal);
    });
}

QString notValidText(const QString &path)
{
    return QCoreApplication::translate("Cleaning", "%1 ha un nome che non è UTF-8 valido: non lo tocco").arg(path);
}

bool markerFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// What the collectors of one scan share.
struct ScanScope
{
    const ScanOptions &input;
    QDateTime cutoff;            // projects idle since before it are inactive
    QList<Found> found;          // the project folders, found once for every entry
    QStringList notes;           // what could not be looked at, for the user
};

// The candidates of one catalog entry.
using ScanCollector = QCoro::Task<QList<Candidate>> (*)(const Entry &entry, ScanScope &scope);

// "trash" and "report": what the entry's patterns match, but protected folders.
QCoro::Task<QList<Candidate>> matchingPaths(const Entry &entry, ScanScope &scope)
{
    const Places &places = scope.input.places;
    QStringList matches;
    QStringList unnamable;
    try {
        for (const QString &pattern : entry.paths) {
            const QString expanded = expand(pattern, places);
            if (const std::optional<QString> folder = places.lookAlikeHolding(expanded))
                unnamable.append(*folder);
            else
                matches += glob(expanded, &unnamable);
        }
        unnamable.removeDuplicates();
    } catch (const fs::AccessDenied &denied) {
        scope.notes.append(entry.name + QStringLiteral(": ") + denied.message());
        co_return {};
    }
    for (const QString &path : std::as_const(unnamable))
        scope.notes.append(entry.name + QStringLiteral(": ") + notValidText(shortened(path, places.home)));
    matches.removeIf([&places](const QString &path) { return blacklisted(path, places); });
    QList<Candidate> candidates;
    if (entry.each) {
        for (const QString &path : std::as_const(matches))
            candidates.append({.entry = entry, .label = entry.name + u": "_s + lastPiece(path), .paths = {path}});
    } else if (!matches.isEmpty()) {
        candidates.append({.entry = entry, .label = entry.name, .paths = matches});
    }
    co_return candidates;
}

// "projects": the entry's kind of folder in projects idle since before the cutoff, beside one
// of the entry's marker files.
QCoro::Task<QList<Candidate>> idleProjects(const Entry &entry, ScanScope &scope)
{
    const Places &places = scope.input.places;
    QList<Candidate> candidates;
    for (const Found &pair : std::as_const(scope.found)) {
        if (pair.kind != *entry.kind || blacklisted(pair.folder, places))
            continue;
        const QString project = pair.folder.left(pair.folder.lastIndexOf(u'/'));
        const auto marker = std::find_if(entry.marker.begin(), entry.marker.end(), [&project](const QString &name) {
            return markerFile(project + u'/' + name);
        });
        if (marker == entry.marker.end() || lastActivity(project) > scope.cutoff)
            continue;
        candidates.append({.entry = entry,
                           .label = *entry.kind + u" · "_s + shortened(project, places.home),
                           .paths = {pair.folder},
                           .staleBefore = scope.cutoff});
    }
    co_return candidates;
}

// "worktrees": the linked worktrees git would remove without losing work.
QCoro::Task<QList<Candidate>> safeWorktrees(const Entry &entry, ScanScope &scope)
{
    const Places &places = scope.input.places;
    QList<Candidate> candidates;
    for (const Found &pair : std::as_const(scope.found)) {
        if (pair.kind != u"worktree" || blacklisted(pair.folder, places))
            continue;
        if (co_await worktreeSafe(scope.input.runner, pair.folder))
            candidates.append({.entry = entry,
                               .label = entry.name + u": "_s + shortened(pair.folder, places.home),
                               .paths = {pair.folder}});
    }
    co_return candidates;
}

// The tools' own entries: what the tool reports.
template<QCoro::Task<QList<Candidate>> (*ask)(Runner, Entry, Places)>
QCoro::Task<QList<Candidate>> askTool(const Entry &entry, ScanScope &scope)
{
    return ask(scope.input.runner, entry, scope.input.places);
}

// One collector per mode; an entry of any other mode gives nothing.
const std::pair<Mode, ScanCollector> scanCollectors[] = {
    {Mode::trash, matchingPaths},
    {Mode::report, matchingPaths},
    {Mode::projects, idleProjects},
    {Mode::worktrees, safeWorktrees},
    {Mode::simctl, askTool<unavailableSimulators>},
    {Mode::simruntime, askTool<unusedRuntimes>},
    {Mode::docker, askTool<dockerReclaimable>},
};

// The project folders of the kinds the catalog's entries look for, worktrees included when one
// asks for them, walked once. Throws Error for a "projects" entry without kind.
QList<Found> projectFolders(const Catalog &catalog, const Places &places)
{
    QSet<QString> kinds;
    bool worktrees = false;
    for (const Entry &entry : catalog.items) {
        if (entry.mode == Mode::projects) {
            if (!entry.kind)
                throw Error(QCoreApplication::translate("Catalog", "catalogo: la voce \"%1\" non ha \"kind\"").arg(entry.name));
            kinds.insert(*entry.kind);
        }
        worktrees = worktrees || entry.mode == Mode::worktrees;
    }
    if (kinds.isEmpty() && !worktrees)
        return {};
    return findInProjects(realRoots(catalog, places), kinds);
}

} // namespace

QCoro::Task<ScanResult> scan(ScanOptions input)
{
    const Places &places = input.places;
    if (places.lookAlikeHolding(places.home)) {
        throw Error(QCoreApplication::translate("Cleaning", "il nome della tua cartella home non è UTF-8 valido: non la "
                                                            "analizzo, per non scambiarla con una cartella dal nome simile"));
    }
    const Catalog &catalog = input.catalog;
    ScanScope scope{.input = input,
                    .cutoff = input.now.addSecs(-qint64(catalog.staleMonths) * 30 * kDaySeconds),
                    .found = projectFolders(catalog, places),
                    .notes = {}};

    QList<Candidate> candidates;
    for (const Entry &entry : catalog.items) {
        const auto collector = std::find_if(std::begin(scanCollectors), std::end(scanCollectors),
                                            [&entry](const auto &row) { return row.first == entry.mode; });
        if (collector != std::end(scanCollectors))
            candidates += co_await collector->second(entry, scope);
    }

    candidates = withoutNested(candidates);
    recordChains(candidates, places.home);
    measure(candidates, places);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.sizeBytes > b.sizeBytes; });
    co_return ScanResult{.candidates = candidates, .notes = scope.notes};
}

QCoro::Task<ScanResult> scanOffThread(ScanOptions input)
{
    co_return co_await inWorker(scan, std::move(input));
}

} // namespace zoradoza::cleanup
