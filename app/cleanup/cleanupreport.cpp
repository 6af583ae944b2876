#include "app/cleanup/cleanupreport.h"

#include "app/reading/format.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace zoradoza::cleanup {

QCoro::Task<ScanResult> scanHome(Places places, Runner runner, QString catalogFile)
{
    ScanOptions input{
        .catalog = loadCatalog(places.platform, catalogFile),
        .places = std::move(places),
        .runner = std::move(runner),
    };
    co_return co_await scanOffThread(std::move(input));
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

QString cleanupText(const QList<Candidate> &candidates, const QStringList &notes)
{
    QString text;
    if (candidates.isEmpty())
        text += QCoreApplication::translate("Cleanup", "Niente da pulire: bel lavoro.") + u'\n';
    // Sizes right-aligned and risks padded to the longest, so the labels start in one column.
    qsizetype sizeWidth = 0;
    qsizetype riskWidth = 0;
    for (const Candidate &candidate : candidates) {
        sizeWidth = std::max(sizeWidth, gbOrMb(candidate.sizeBytes).size());
        riskWidth = std::max(riskWidth, riskText(candidate).size());
    }
    for (const Candidate &candidate : candidates) {
        text += gbOrMb(candidate.sizeBytes).rightJustified(sizeWidth) + QStringLiteral("  ")
            + riskText(candidate).leftJustified(riskWidth) + QStringLiteral("  ") + candidate.label + u'\n';
    }
    text += QCoreApplication::translate("Cleanup", "Totale: %1 reali").arg(gbOrMb(realTotal(candidates))) + u'\n';
    for (const QString &note : notes)
        text += QCoreApplication::translate("Cleanup", "Nota: %1").arg(note) + u'\n';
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
