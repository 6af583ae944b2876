#include "app/reading/verdict.h"

#include "app/platform/words.h"
#include "app/reading/format.h"
#include "app/reading/grouping.h"
#include "app/reading/rules.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zoradoza {

namespace {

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

Verdict memoryVerdict(const Stats &stats, const QList<Group> &groups, Severity severity)
{
    QStringList idle;
    for (const Group &group : groups) {
        if (idle.size() == 2)
            break;
        if (idleDeveloperTool(group))
            idle.append(group.name);
    }
    QString detail = gb(stats.swapUsed) + QStringLiteral(" stanno su disco al posto della RAM.");
    if (!idle.isEmpty()) {
        detail += u" Chiudi " % idle.join(QStringLiteral(" e ")) % u": "
            % (idle.size() == 1 ? QStringView(u"è inattivo") : QStringView(u"sono inattivi")) % u'.';
    }
    return {.area = QStringLiteral("memoria"), .severity = severity,
            .title = u"Il " % words().machine % u" è lento perché la RAM è piena", .detail = detail};
}

Verdict processorVerdict(const Stats &stats, const QList<Group> &groups, Severity severity)
{
    // Halves away from zero, as the user would round a load by hand.
    QString detail = u"Carico " % QString::number(std::round(stats.load), 'f', 0) % u" su "
        % QString::number(stats.cpus) % u" core.";
    // A reading always lists at least ps itself; should one ever hold no group, the sentence
    // about the busiest app is left out rather than naming nobody.
    const auto busiest = std::max_element(groups.begin(), groups.end(),
                                          [](const Group &a, const Group &b) { return a.cpu < b.cpu; });
    if (busiest != groups.end())
        detail += u" Il più impegnato è " % busiest->name % u'.';
    return {.area = QStringLiteral("cpu"), .severity = severity,
            .title = QStringLiteral("Il processore è sovraccarico"), .detail = detail};
}

Verdict diskVerdict(const Stats &stats, Severity severity)
{
    return {.area = QStringLiteral("disco"), .severity = severity,
            .title = QStringLiteral("Il disco è quasi pieno"),
            .detail = u"Restano " % gb(stats.diskFree) % u" liberi su " % gb(stats.diskTotal) % u'.'};
}

} // namespace

const Verdict &allWell()
{
    static const Verdict verdict{.area = QStringLiteral("ok"), .severity = Severity::ok,
                                 .title = u"Il " % words().machine % u" sta bene",
                                 .detail = QStringLiteral("Nessun collo di bottiglia in questo momento.")};
    return verdict;
}

AreaSeverities areaSeverities(const Stats &stats)
{
    return {.memory = memorySeverity(stats), .processor = processorSeverity(stats), .disk = diskSeverity(stats)};
}

Verdict verdict(const Stats &stats, const QList<Group> &groups)
{
    const AreaSeverities areas = areaSeverities(stats);
    const Severity worst = std::max({areas.memory, areas.processor, areas.disk});
    if (worst == Severity::ok)
        return allWell();
    if (areas.memory == worst)
        return memoryVerdict(stats, groups, areas.memory);
    if (areas.processor == worst)
        return processorVerdict(stats, groups, areas.processor);
    return diskVerdict(stats, areas.disk);
}

} // namespace zoradoza
