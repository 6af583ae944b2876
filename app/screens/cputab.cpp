#include "app/screens/cputab.h"

#include "app/monitor/appactions.h"
#include "app/monitor/monitorloop.h"
#include "app/reading/format.h"

#include <QCoreApplication>

#include <algorithm>

namespace zoradoza {

QList<Group> byCpu(const QList<Group> &groups)
{
    QList<Group> sorted = groups;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Group &a, const Group &b) { return a.cpu > b.cpu; });
    return sorted;
}

QList<TileData> cpuTiles(const Reading &reading, const AreaSeverities &areas, const QList<double> &cpuHistory)
{
    const Stats &stats = reading.stats;
    return {
        {.label = QStringLiteral("CPU"),
         .value = percent(cpuHistory.isEmpty() ? 0 : cpuHistory.last()),
         .caption = QCoreApplication::translate("CpuTab", "carico %1 su %n core", nullptr, int(stats.cpus))
                        .arg(oneDecimal(stats.load)),
         .alarm = critical(areas.processor),
         .series = cpuHistory},
        {.label = QCoreApplication::translate("CpuTab", "Processi"),
         .value = QString::number(reading.procs.size()),
         .caption = QCoreApplication::translate("CpuTab", "in esecuzione"),
         .alarm = false,
         .series = std::nullopt},
    };
}

Advice cpuAdvice(const QList<Group> &sorted)
{
    QStringList stuck;
    for (const Group &group : sorted) {
        if (group.stuck())
            stuck.append(displayName(group.name));
    }
    if (!stuck.isEmpty())
        return {.text = QCoreApplication::translate("CpuTab", "%1: CPU al massimo da più di 30 minuti, potrebbe essere bloccato.")
                            .arg(stuck.join(QStringLiteral(", "))),
                .color = color::badText};
    return {.text = QCoreApplication::translate("CpuTab", "Un carico pari al numero di core vuol dire processore pieno, ma senza code."),
            .color = color::secondary};
}

CpuTab::CpuTab(const MonitorLoop &loop, AppActions &actions, const Words &words, QWidget *parent)
    : AppListTab(loop, actions, words, true, parent)
{
}

void CpuTab::sync()
{
    const Reading &reading = *loop().reading();
    const QList<Group> sorted = byCpu(reading.groups);
    display(cpuTiles(reading, loop().diagnosis().areas, loop().cpuHistory()), cpuAdvice(sorted), sorted, actions().paused());
}

} // namespace zoradoza
