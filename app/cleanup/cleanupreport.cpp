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
        lines.append(QStringLiteral("• ") + candidate.label + QStringLiteral(" — ") + gb(candidate.sizeBytes));
        files = files || trashed(candidate);
        const QString data = toolData(candidate.mode());
        if (!data.isEmpty() && !tools.contains(data))
            tools.append(data);
    }
    QStringList after;
    if (files)
        after.append(QCoreApplication::translate("Cleanup", "I file vanno nel Cestino: puoi recuperarli finché non lo svuoti."));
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
    QList<Candidate> leftFiles;
    QList<Candidate> leftTools;
    QStringList labels;
    for (const Untouched &item : untouched) {
        (trashed(item.candidate) ? leftFiles : leftTools).append(item.candidate);
        labels.append(item.candidate.label + QStringLiteral(" (") + item.reason + u')');
    }
    QList<Candidate> files;
    QList<Candidate> tools;
    for (const Candidate &candidate : chosen) {
        if (trashed(candidate))
            files.append(candidate);
        else if (!toolData(candidate.mode()).isEmpty())
            tools.append(candidate);
    }
    QStringList sentences;
    if (tools.size() > leftTools.size()) {
        sentences.append(QCoreApplication::translate("Cleanup", "Liberati %1.").arg(gb(realTotal(tools) - realTotal(leftTools))));
    }
    if (files.size() > leftFiles.size()) {
        sentences.append(QCoreApplication::translate("Cleanup", "%1 spostati nel Cestino: svuotalo per liberare davvero lo spazio.")
                             .arg(gb(realTotal(files) - realTotal(leftFiles))));
    }
    if (sentences.isEmpty())
        sentences.append(QCoreApplication::translate("Cleanup", "Niente è stato pulito."));
    if (!labels.isEmpty())
        sentences.append(QCoreApplication::translate("Cleanup", "Non toccati: %1.").arg(labels.join(QStringLiteral(", "))));
    return sentences.join(u' ');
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
    return candidate.cleanable() ? text : text + u" · " + QCoreApplication::translate("Cleanup", "solo segnalato");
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
        sizeWidth = std::max(sizeWidth, gbOrMb(candidate.sizeBytes).size());
        riskWidth = std::max(riskWidth, riskText(candidate).size());
    }
    for (const Candidate &candidate : candidates) {
        text += gbOrMb(candidate.sizeBytes).rightJustified(sizeWidth) + QStringLiteral("  ")
            + riskText(candidate).leftJustified(riskWidth) + QStringLiteral("  ") + printable(candidate.label) + u'\n';
    }
    text += QCoreApplication::translate("Cleanup", "Totale: %1 reali").arg(gbOrMb(realTotal(candidates))) + u'\n';
    for (const QString &note : notes)
        text += QCoreApplication::translate("Cleanup", "Nota: %1").arg(printable(note)) + u'\n';
    return text;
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
            {QStringLiteral("paths"), Json::array(paths)},
            {QStringLiteral("identifier"), candidate.identifier ? Json(*candidate.identifier) : Json()},
            {QStringLiteral("cleanable"), candidate.cleanable()},
            {QStringLiteral("after"), candidate.after()},
        }));
    }
    QList<Json> noteRows;
    for (const QString &note : notes)
        noteRows.append(note);
    return Json::object({
        {QStringLiteral("candidates"), Json::array(rows)},
        {QStringLiteral("total"), realTotal(candidates)},
        {QStringLiteral("notes"), Json::array(noteRows)},
    });
}

} // namespace zoradoza::cleanup
