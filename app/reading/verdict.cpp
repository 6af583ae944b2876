#include "app/reading/verdict.h"

#include "app/platform/words.h"
#include "app/reading/format.h"
#include "app/reading/grouping.h"
#include "app/reading/rules.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zoradoza {

namespace {

// The texts of this file, in the translation's context "Verdict".
struct VerdictText
{
    Q_DECLARE_TR_FUNCTIONS(Verdict)
};

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A ratio whose denominator is zero is not a number, which fails every comparison below and so
// rates its area ok: a missing figure is no reason to alarm the user.
double ratio(double part, double whole)
{
    return whole == 0 ? nan : part / whole;
}

Severity memorySeverity(const Stats &stats)
{
    const double swapRatio = stats.swapTotal == 0 ? 0.0 : ratio(stats.swapUsed, stats.swapTotal);
    if (double(stats.swapUsed) > double(stats.memTotal) / 2 || swapRatio > rules::swapFullRatio)
        return Severity::bad;
    return swapRatio > rules::swapBusyRatio ? Severity::warn : Severity::ok;
}

Severity processorSeverity(const Stats &stats)
{
    const double perCore = ratio(stats.load, double(stats.cpus));
    if (perCore > rules::loadOverloaded)
        return Severity::bad;
    return perCore > rules::loadBusy ? Severity::warn : Severity::ok;
}

Severity diskSeverity(const Stats &stats)
{
    const double free = ratio(double(stats.diskFree), double(stats.diskTotal));
    if (free < rules::diskFullRatio)
        return Severity::bad;
    return free < rules::diskLowRatio ? Severity::warn : Severity::ok;
}

bool idleDeveloperTool(const Group &group)
{
    return group.cpu < rules::idleCpu && group.elapsed > rules::longRun && group.mem > rules::idleMemory
        && closableNames().contains(group.name);
}

Verdict memoryVerdict(const Stats &stats, const QList<Group> &groups, Severity severity, const Words &words)
{
    QStringList idle;
    for (const Group &group : groups) {
        if (idle.size() == 2)
            break;
        if (idleDeveloperTool(group))
            idle.append(displayName(group.name));
    }
    QString detail = VerdictText::tr("%1 stanno su disco al posto della RAM.").arg(gb(stats.swapUsed));
    if (!idle.isEmpty()) {
        detail += (idle.size() == 1 ? VerdictText::tr(" Chiudi %1: è inattivo.") : VerdictText::tr(" Chiudi %1: sono inattivi."))
                      .arg(idle.join(VerdictText::tr(" e ")));
    }
    return {.area = QStringLiteral(QT_TRANSLATE_NOOP("VerdictArea", "memoria")), .severity = severity,
            .title = VerdictText::tr("Il %1 è lento perché la RAM è piena").arg(translated(words.machine)),
            .detail = detail};
}

Verdict processorVerdict(const Stats &stats, const QList<Group> &groups, Severity severity)
{
    // Halves away from zero, as the user would round a load by hand.
    QString detail = VerdictText::tr("Carico %1 su %n core.", nullptr, int(stats.cpus))
                         .arg(QString::number(std::round(stats.load), 'f', 0));
    // A reading always lists at least ps itself; should one ever hold no group, the sentence
    // about the busiest app is left out rather than naming nobody.
    const auto busiest = std::max_element(groups.begin(), groups.end(),
                                          [](const Group &a, const Group &b) { return a.cpu < b.cpu; });
    if (busiest != groups.end())
        detail += VerdictText::tr(" Il più impegnato è %1.").arg(displayName(busiest->name));
    return {.area = QStringLiteral(QT_TRANSLATE_NOOP("VerdictArea", "cpu")), .severity = severity,
            .title = VerdictText::tr("Il processore è sovraccarico"), .detail = detail};
}

Verdict diskVerdict(const Stats &stats, Severity severity)
{
    return {.area = QStringLiteral(QT_TRANSLATE_NOOP("VerdictArea", "disco")), .severity = severity,
            .title = VerdictText::tr("Il disco è quasi pieno"),
            .detail = VerdictText::tr("Restano %1 liberi su %2.").arg(gb(stats.diskFree), gb(stats.diskTotal))};
}

} // namespace

Verdict allWell(const Words &words)
{
    return {.area = QStringLiteral("ok"), .severity = Severity::ok,
            .title = VerdictText::tr("Il %1 sta bene").arg(translated(words.machine)),
            .detail = VerdictText::tr("Nessun collo di bottiglia in questo momento.")};
}

AreaSeverities areaSeverities(const Stats &stats)
{
    return {.memory = memorySeverity(stats), .processor = processorSeverity(stats), .disk = diskSeverity(stats)};
}

Verdict verdict(const Stats &stats, const QList<Group> &groups, const Words &words)
{
    const AreaSeverities areas = areaSeverities(stats);
    const Severity worst = std::max({areas.memory, areas.processor, areas.disk});
    if (worst == Severity::ok)
        return allWell(words);
    if (areas.memory == worst)
        return memoryVerdict(stats, groups, areas.memory, words);
    if (areas.processor == worst)
        return processorVerdict(stats, groups, areas.processor);
    return diskVerdict(stats, areas.disk);
}

} // namespace zoradoza
