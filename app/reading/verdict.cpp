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

// `bad` above `critical`, `warn` above `busy`, else ok.
Severity rate(double value, double critical, double busy)
{
    if (value > critical)
        return Severity::bad;
    return value > busy ? Severity::warn : Severity::ok;
}

double swapping(const Pressure &pressure)
{
    return pressure.swapIn.value_or(0) + pressure.swapOut.value_or(0);
}

Severity swapSeverity(const Stats &stats)
{
    const double swapRatio = stats.swapTotal == 0 ? 0.0 : ratio(stats.swapUsed, stats.swapTotal);
    if (double(stats.swapUsed) > double(stats.memTotal) / 2 || swapRatio > rules::swapFullRatio)
        return Severity::bad;
    return swapRatio > rules::swapBusyRatio ? Severity::warn : Severity::ok;
}

Severity memorySeverity(const Stats &stats)
{
    const Pressure &pressure = stats.pressure;
    const Severity paging = rate(swapping(pressure), rules::swapPagingHeavy, rules::swapPagingBusy);
    // Swap that is full but still is no slowdown while nothing waits for it: where the kernel
    // measures the waiting, that decides (the swap finding still reports a full swap).
    if (pressure.memory)
        return std::max(rate(pressure.memory->some, rules::memoryWaitFull, rules::memoryWaitBusy), paging);
    Severity severity = std::max(swapSeverity(stats), paging);
    if (pressure.memoryLevel)
        severity = std::max(severity, *pressure.memoryLevel >= 4 ? Severity::bad
                                          : *pressure.memoryLevel >= 2 ? Severity::warn
                                                                       : Severity::ok);
    return severity;
}

Severity processorSeverity(const Stats &stats)
{
    if (stats.pressure.cpu)
        return rate(stats.pressure.cpu->some, rules::cpuWaitOverloaded, rules::cpuWaitBusy);
    return rate(ratio(stats.load, double(stats.cpus)), rules::loadOverloaded, rules::loadBusy);
}

Severity ioSeverity(const Stats &stats)
{
    return stats.pressure.io ? rate(stats.pressure.io->some, rules::ioWaitOverloaded, rules::ioWaitBusy) : Severity::ok;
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

// A share as a whole percent, with the article Italian puts before it: "per il 62%", "per l'80%".
QString forShare(double share)
{
    const auto whole = qint64(std::round(share * 100));
    return (elides(whole) ? VerdictText::tr("per l'%1") : VerdictText::tr("per il %1")).arg(percent(share * 100));
}

// The same after "a": "al 35%", "all'80%".
QString atShare(double share)
{
    const auto whole = qint64(std::round(share * 100));
    return (elides(whole) ? VerdictText::tr("all'%1") : VerdictText::tr("al %1")).arg(percent(share * 100));
}

// "I programmi hanno aspettato <what> per il 62% degli ultimi 10 secondi."
QString waitedSentence(const QString &sentence, const Stall &stall)
{
    return sentence.arg(forShare(stall.some));
}

// The group with the highest `figure`, when it reaches `floor`; none when none does.
template <typename Figure>
const Group *leading(const QList<Group> &groups, Figure figure, double floor)
{
    const auto top = std::max_element(groups.begin(), groups.end(),
                                      [&](const Group &a, const Group &b) { return figure(a) < figure(b); });
    return top != groups.end() && figure(*top) >= floor ? &*top : nullptr;
}

// What waits for the disk, when no app can be named: " 3 processi aspettano il disco."
QString waitingForDisk(const Stats &stats)
{
    const qint64 count = stats.pressure.waitingForDisk;
    return count > 0 ? VerdictText::tr(" %n processi aspettano il disco.", nullptr, int(count)) : QString();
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
    const Pressure &pressure = stats.pressure;
    QString detail;
    if (pressure.memory) {
        // The kernel measured the waiting: say how much, and who waits most for pages from disk.
        detail = swapping(pressure) > rules::swapPagingBusy
                     ? VerdictText::tr("La RAM non basta: il sistema sposta %1 di memoria tra la RAM e il disco.")
                           .arg(mbPerSecond(swapping(pressure)))
                     : waitedSentence(VerdictText::tr("La RAM non basta: i programmi hanno aspettato la memoria %1 degli ultimi 10 secondi."),
                                      *pressure.memory);
        if (const Group *paging = leading(groups, [](const Group &g) { return g.majorFaults; }, rules::culpritFaults))
            detail += VerdictText::tr(" Chi aspetta di più è %1.").arg(displayName(paging->name));
    } else {
        detail = VerdictText::tr("%1 stanno su disco al posto della RAM.").arg(gb(stats.swapUsed));
    }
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
    QString detail;
    if (stats.pressure.cpu) {
        detail = waitedSentence(VerdictText::tr("I programmi hanno aspettato il processore %1 degli ultimi 10 secondi."),
                                *stats.pressure.cpu);
    } else {
        // Halves away from zero, as the user would round a load by hand.
        detail = VerdictText::tr("Carico %1 su %n core.", nullptr, int(stats.cpus)).arg(QString::number(std::round(stats.load), 'f', 0));
    }
    // An app at a few percent is no culprit: the load then comes from processes waiting for
    // something else, most often the disk, which Linux counts in the load.
    if (const Group *busiest = leading(groups, [](const Group &g) { return g.cpu; }, rules::busiestCpu))
        detail += VerdictText::tr(" Il più impegnato è %1.").arg(displayName(busiest->name));
    else
        detail += VerdictText::tr(" Nessuna app usa molto il processore.") + waitingForDisk(stats);
    return {.area = QStringLiteral(QT_TRANSLATE_NOOP("VerdictArea", "cpu")), .severity = severity,
            .title = VerdictText::tr("Il processore è sovraccarico"), .detail = detail};
}

Verdict ioVerdict(const Stats &stats, const QList<Group> &groups, Severity severity)
{
    QString detail = waitedSentence(VerdictText::tr("I programmi hanno aspettato il disco %1 degli ultimi 10 secondi."),
                                    *stats.pressure.io);
    if (const Group *top = leading(groups, [](const Group &g) { return g.diskRead + g.diskWrite; }, rules::culpritDisk)) {
        detail += top->diskWrite >= top->diskRead
                      ? VerdictText::tr(" %1 scrive %2.").arg(displayName(top->name), mbPerSecond(top->diskWrite))
                      : VerdictText::tr(" %1 legge %2.").arg(displayName(top->name), mbPerSecond(top->diskRead));
    } else {
        detail += waitingForDisk(stats);
    }
    return {.area = QStringLiteral(QT_TRANSLATE_NOOP("VerdictArea", "disco")), .severity = severity,
            .title = VerdictText::tr("Il disco è sovraccarico"), .detail = detail};
}

Verdict heatVerdict(const Stats &stats, Severity severity, const Words &words)
{
    return {.area = QStringLiteral(QT_TRANSLATE_NOOP("VerdictArea", "calore")), .severity = severity,
            .title = VerdictText::tr("Il %1 è rallentato dal calore").arg(translated(words.machine)),
            .detail = heatText(stats.heat)};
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

Severity heatSeverity(const Heat &heat)
{
    if (heat.temperature && heat.limit && *heat.temperature >= *heat.limit)
        return Severity::bad;
    if (heat.speedLimit && *heat.speedLimit < rules::heatSpeedCritical)
        return Severity::bad;
    if (heat.throttled > 0 || (heat.busySpeed && *heat.busySpeed < rules::heatSlowSpeed)
        || (heat.speedLimit && *heat.speedLimit < 1.0))
        return Severity::warn;
    return Severity::ok;
}

AreaSeverities areaSeverities(const Stats &stats)
{
    return {.memory = memorySeverity(stats), .processor = processorSeverity(stats), .disk = diskSeverity(stats),
            .io = ioSeverity(stats), .heat = heatSeverity(stats.heat)};
}

Verdict verdict(const Stats &stats, const QList<Group> &groups, const Words &words)
{
    return verdict(stats, areaSeverities(stats), groups, words);
}

Verdict verdict(const Stats &stats, const AreaSeverities &areas, const QList<Group> &groups, const Words &words)
{
    const Severity worst = std::max({areas.memory, areas.heat, areas.processor, areas.io, areas.disk});
    if (worst == Severity::ok)
        return allWell(words);
    if (areas.memory == worst)
        return memoryVerdict(stats, groups, areas.memory, words);
    // Heat comes before the processor: a processor slowed down by heat is busy because of it.
    if (areas.heat == worst)
        return heatVerdict(stats, areas.heat, words);
    // The processor and the disk's traffic, both as bad, both measured: the one work waits
    // for longer is the bottleneck.
    const bool processor = areas.processor == worst;
    const bool io = areas.io == worst;
    if (processor && io && stats.pressure.cpu && stats.pressure.io->some > stats.pressure.cpu->some)
        return ioVerdict(stats, groups, areas.io);
    if (processor)
        return processorVerdict(stats, groups, areas.processor);
    if (io)
        return ioVerdict(stats, groups, areas.io);
    return diskVerdict(stats, areas.disk);
}

QString heatText(const Heat &heat)
{
    QString figure;
    if (heat.temperature && heat.limit && *heat.temperature >= *heat.limit) {
        figure = VerdictText::tr("Il processore è a %1 °C, oltre i %2 °C a cui il sistema lo rallenta.")
                     .arg(QString::number(std::round(*heat.temperature), 'f', 0), QString::number(std::round(*heat.limit), 'f', 0));
    } else if (heat.speedLimit && *heat.speedLimit < 1.0) {
        figure = VerdictText::tr("Il sistema fa andare il processore %1 della sua velocità.").arg(atShare(*heat.speedLimit));
    } else if (heat.throttled > 0) {
        figure = VerdictText::tr("Il processore si è rallentato per il calore %n volte negli ultimi secondi.", nullptr,
                                 int(std::min<qint64>(heat.throttled, std::numeric_limits<int>::max())));
    } else if (heat.busySpeed && *heat.busySpeed < rules::heatSlowSpeed) {
        figure = VerdictText::tr("Il processore lavora %1 della sua frequenza massima.").arg(atShare(*heat.busySpeed));
    }
    if (figure.isEmpty())
        return figure;
    return figure + VerdictText::tr(" Lascialo raffreddare: libera le prese d'aria e chiudi quello che lo tiene al massimo.");
}

QString appWaitedText(const Group &group)
{
    if (!group.waited)
        return {};
    const AppWaiting &w = *group.waited;
    const double most = std::max({w.cpu, w.memory, w.io});
    if (!(most >= rules::appWaitShown))
        return {};
    const QString share = forShare(most);
    if (most == w.memory)
        return VerdictText::tr("ha aspettato la memoria %1 degli ultimi 10 s").arg(share);
    if (most == w.io)
        return VerdictText::tr("ha aspettato il disco %1 degli ultimi 10 s").arg(share);
    return VerdictText::tr("ha aspettato il processore %1 degli ultimi 10 s").arg(share);
}

} // namespace zoradoza
