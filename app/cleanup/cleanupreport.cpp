#include "app/cleanup/cleanupreport.h"

#include "app/platform/printable.h"
#include "app/reading/format.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace zoradoza::cleanup {

namespace {

// Modes whose candidates are files that cleaning moves to the Trash.
bool trashed(const Candidate &candidate)
{
    const Mode mode = candidate.mode();
    return mode == Mode::trash || mode == Mode::projects || mode == Mode::worktrees;
}

// What a tool's delete command removes, by mode, as a plural subject; none for other modes.
QString toolData(Mode mode)
{
    switch (mode) {
    case Mode::simctl:
        return QCoreApplication::translate("Cleanup", "i simulatori non disponibili");
    case Mode::simruntime:
        return QCoreApplication::translate("Cleanup", "i runtime dei simulatori");
    case Mode::docker:
        return QCoreApplication::translate("Cleanup", "i dati inutilizzati di Docker");
    default:
        return {};
    }
}

// "a, b e c"
QString listed(const QStringList &items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.first(items.size() - 1).join(QStringLiteral(", ")) + QCoreApplication::translate("Cleanup", " e ")
        + items.last();
}

constexpr qint64 kMiB = qint64(1) << 20;
constexpr qint64 kGiB = qint64(1) << 30;

// What the kinds in `candidates` free: what the tools remove at once, and what waits in the
// Trash until it is emptied, each as its rows show it.
struct Freed
{
    qint64 now = 0;
    qint64 whenEmptied = 0;
    bool tools = false;
    bool files = false;
};

Freed freed(const QList<Candidate> &candidates)
{
    Freed result;
    for (const Candidate &candidate : candidates) {
        if (!candidate.cleanable())
            continue;
        if (trashed(candidate)) {
            result.whenEmptied += asShown(candidate.sizeBytes);
            result.files = true;
        } else if (!toolData(candidate.mode()).isEmpty()) {
            result.now += asShown(candidate.sizeBytes);
            result.tools = true;
        }
    }
    return result;
}

// What `chosen` frees, in the text for its kinds: `files` (the Trash's share) when it holds
// only files, `tools` (freed at once) when only tools' data, `both` (at once, then the Trash's).
QString amounts(const QList<Candidate> &chosen, const QString &files, const QString &tools, const QString &both)
{
    const Freed freeing = freed(chosen);
    if (freeing.files && !freeing.tools)
        return files.arg(gb(freeing.whenEmptied));
    if (!freeing.files)
        return tools.arg(gb(freeing.now));
    return both.arg(gb(freeing.now), gb(freeing.whenEmptied));
}

// " (+ 4 MB condivisi con file fuori)" after a size, or nothing.
QString sharedAfterSize(const Candidate &candidate)
{
    if (candidate.sharedBytes <= 0)
        return {};
    return QCoreApplication::translate("Cleanup", " (+ %1 condivisi con file fuori)").arg(gb(candidate.sharedBytes));
}

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

QCoro::Task<ScanResult> scanHome(Places places, Runner runner, QString catalogFile)
{
    ScanOptions input{
        .catalog = loadCatalog(places.platform, catalogFile),
        .places = std::move(places),
        .runner = std::move(runner),
    };
    const qsizetype kinds = input.catalog.items.size();
    ScanResult result = co_await scanOffThread(std::move(input));
    result.kinds = kinds;
    co_return result;
}

QString nothingToClean(qsizetype kinds)
{
    if (kinds <= 0)
        return QCoreApplication::translate("Cleanup", "Niente da pulire: bel lavoro.");
    return QCoreApplication::translate("Cleanup",
                                       "Niente da pulire: nessuno dei %n tipi di dati che cerco (cache, build e dipendenze "
                                       "dei progetti, dati degli strumenti) occupa spazio nella tua home.",
                                       nullptr, int(kinds));
}

QString cleaningQuestion(const QList<Candidate> &chosen)
{
    QStringList lines;
    bool files = false;
    QStringList tools;
    for (const Candidate &candidate : chosen) {
        lines.append(QStringLiteral("• ") + candidate.label + QStringLiteral(" — ") + gb(candidate.sizeBytes)
                     + sharedAfterSize(candidate));
        files = files || trashed(candidate);
        const QString data = toolData(candidate.mode());
        if (!data.isEmpty() && !tools.contains(data))
            tools.append(data);
    }
    QStringList after;
    if (files)
        after.append(QCoreApplication::translate("Cleanup", "I file vanno nel Cestino: puoi recuperarli finché non lo svuoti."));
    if (const qint64 shared = sharedTotal(chosen); shared > 0)
        after.append(sharedText(shared));
    if (!tools.isEmpty()) {
        after.append(QCoreApplication::translate("Cleanup", "%1 vengono rimossi con i loro comandi: non passano dal Cestino "
                                                            "e non si recuperano.")
                         .arg(capitalised(listed(tools))));
    }
    return lines.join(u'\n') + (after.isEmpty() ? QString() : u"\n\n" + after.join(u' '));
}

QString cleaningReport(const QList<Candidate> &chosen, const QList<Untouched> &untouched)
{
    // What the scan measured for the candidates that went, not a new measurement.
    QList<Candidate> went;
    QStringList left;
    QStringList stranded;
    for (const Candidate &candidate : chosen) {
        const auto failed = std::find_if(untouched.begin(), untouched.end(), [&](const Untouched &item) {
            return item.candidate.label == candidate.label && item.candidate.paths == candidate.paths;
        });
        if (failed == untouched.end())
            went.append(candidate);
        else
            (failed->leftInTrash.isEmpty() ? left : stranded).append(candidate.label + QStringLiteral(" (") + failed->reason
                                                                      + u')');
    }
    const Freed done = freed(went);
    QStringList sentences;
    if (done.tools)
        sentences.append(QCoreApplication::translate("Cleanup", "Liberati %1.").arg(gb(done.now)));
    if (done.files) {
        sentences.append(QCoreApplication::translate("Cleanup", "%1 spostati nel Cestino: si liberano quando lo svuoti.")
                             .arg(gb(done.whenEmptied)));
    }
    if (const qint64 shared = sharedTotal(went); shared > 0)
        sentences.append(sharedText(shared));
    if (sentences.isEmpty())
        sentences.append(QCoreApplication::translate("Cleanup", "Niente è stato pulito."));
    if (!left.isEmpty())
        sentences.append(QCoreApplication::translate("Cleanup", "Non toccati: %1.").arg(left.join(QStringLiteral(", "))));
    if (!stranded.isEmpty()) {
        sentences.append(
            QCoreApplication::translate("Cleanup", "Non rimessi a posto: %1.").arg(stranded.join(QStringLiteral(", "))));
    }
    return sentences.join(u' ');
}

qint64 asShown(qint64 bytes)
{
    if (bytes >= kGiB)
        return qRound64(double(bytes) * 10 / double(kGiB)) * kGiB / 10;
    if (bytes >= kMiB)
        return bytes / kMiB * kMiB;
    return bytes;
}

qint64 shownTotal(const QList<Candidate> &candidates)
{
    qint64 total = 0;
    for (const Candidate &candidate : candidates) {
        if (candidate.cleanable())
            total += asShown(candidate.sizeBytes);
    }
    return total;
}

QString sharedText(qint64 bytes)
{
    return QCoreApplication::translate("Cleanup", "%1 condivisi con file fuori: svuotare il Cestino non li libera.")
        .arg(gb(bytes));
}

QString cleanButtonText(const QList<Candidate> &selected)
{
    return amounts(selected, QCoreApplication::translate("Cleanup", "Sposta nel Cestino · %1"),
                   QCoreApplication::translate("Cleanup", "Pulisci · libererai %1"),
                   QCoreApplication::translate("Cleanup", "Pulisci · %1 subito, %2 nel Cestino"));
}

QString cleaningTitle(const QList<Candidate> &chosen)
{
    return amounts(chosen, QCoreApplication::translate("Cleanup", "%1 nel Cestino: liberati quando lo svuoti"),
                   QCoreApplication::translate("Cleanup", "Libererai %1"),
                   QCoreApplication::translate("Cleanup", "Libererai %1 subito e %2 quando svuoti il Cestino"));
}

QString riskText(Risk risk)
{
    switch (risk) {
    case Risk::green:
        return QCoreApplication::translate("Cleanup", "si rigenera");
    case Risk::yellow:
        return QCoreApplication::translate("Cleanup", "da valutare");
    case Risk::red:
        return QCoreApplication::translate("Cleanup", "dati tuoi");
    }
    return {};
}

QString riskText(const Candidate &candidate)
{
    const QString text = riskText(candidate.risk());
    return candidate.mode() != Mode::report ? text : text + u" · " + QCoreApplication::translate("Cleanup", "solo segnalato");
}

QString riskName(Risk risk)
{
    switch (risk) {
    case Risk::green:
        return QStringLiteral("green");
    case Risk::yellow:
        return QStringLiteral("yellow");
    case Risk::red:
        return QStringLiteral("red");
    }
    return {};
}

QString cleanupText(const QList<Candidate> &candidates, const QStringList &notes, qsizetype kinds)
{
    QString text;
    if (candidates.isEmpty())
        text += nothingToClean(kinds) + u'\n';
    // Sizes right-aligned and risks padded to the longest, so the labels start in one column.
    qsizetype sizeWidth = 0;
    qsizetype riskWidth = 0;
    for (const Candidate &candidate : candidates) {
        sizeWidth = std::max(sizeWidth, gb(candidate.sizeBytes).size());
        riskWidth = std::max(riskWidth, riskText(candidate).size());
    }
    for (const Candidate &candidate : candidates) {
        text += gb(candidate.sizeBytes).rightJustified(sizeWidth) + QStringLiteral("  ")
            + riskText(candidate).leftJustified(riskWidth) + QStringLiteral("  ") + printable(candidate.label)
            + sharedAfterSize(candidate);
        if (candidate.refusal)
            text += QStringLiteral(" — ") + printable(refusalText(*candidate.refusal));
        text += u'\n';
    }
    text += QCoreApplication::translate("Cleanup", "Totale: %1 reali").arg(gb(shownTotal(candidates))) + u'\n';
    if (const qint64 shared = sharedTotal(candidates); shared > 0)
        text += sharedText(shared) + u'\n';
    for (const QString &note : notes)
        text += QCoreApplication::translate("Cleanup", "Nota: %1").arg(printable(note)) + u'\n';
    return text;
}

QString refusalText(const QString &refusal)
{
    return QCoreApplication::translate("Cleanup", "Non lo tocco: %1").arg(refusal);
}

Json cleanupJson(const QList<Candidate> &candidates, const QStringList &notes)
{
    QList<Json> rows;
    for (const Candidate &candidate : candidates) {
        QList<Json> paths;
        for (const QString &path : candidate.paths)
            paths.append(path);
        rows.append(Json::object({
            {QStringLiteral("label"), candidate.label},
            {QStringLiteral("mode"), modeName(candidate.mode())},
            {QStringLiteral("risk"), riskName(candidate.risk())},
            {QStringLiteral("sizeBytes"), candidate.sizeBytes},
            {QStringLiteral("sharedBytes"), candidate.sharedBytes},
            {QStringLiteral("paths"), Json::array(paths)},
            {QStringLiteral("identifier"), candidate.identifier ? Json(*candidate.identifier) : Json()},
            {QStringLiteral("cleanable"), candidate.cleanable()},
            {QStringLiteral("refusal"), candidate.refusal ? Json(*candidate.refusal) : Json()},
            {QStringLiteral("after"), candidate.after()},
        }));
    }
    QList<Json> noteRows;
    for (const QString &note : notes)
        noteRows.append(note);
    return Json::object({
        {QStringLiteral("candidates"), Json::array(rows)},
        {QStringLiteral("total"), realTotal(candidates)},
        {QStringLiteral("shared"), sharedTotal(candidates)},
        {QStringLiteral("notes"), Json::array(noteRows)},
    });
}

} // namespace zoradoza::cleanup
