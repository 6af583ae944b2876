#include "app/screens/ramtab.h"

#include "app/monitor/appactions.h"
#include "app/monitor/monitorloop.h"
#include "app/reading/format.h"
#include "app/reading/grouping.h"

#include <QCoreApplication>

namespace zoradoza {

QList<TileData> ramTiles(const Reading &reading, const AreaSeverities &areas, const QList<double> &memHistory)
{
    const qint64 used = appTotals(reading.groups).mem;
    const Stats &stats = reading.stats;
    return {
        {.label = QCoreApplication::translate("RamTab", "Usata dalle app"),
         .value = gb(used),
         .caption = QCoreApplication::translate("RamTab", "su %1 di RAM").arg(gb(stats.memTotal)),
         .alarm = false,
         .series = memHistory},
        swapTile(areas, stats, std::nullopt),
    };
}

Advice ramAdvice(const Stats &stats)
{
    if (double(stats.swapUsed) > double(stats.memTotal) / 4)
        return {.text = QCoreApplication::translate("RamTab", "Lo swap è memoria finita su disco: è molto più lenta della RAM. "
                                                         "Chiudi le app inattive per farla tornare indietro."),
                .color = color::secondary};
    return {.text = QCoreApplication::translate("RamTab", "La memoria è in ordine."), .color = color::secondary};
}

RamTab::RamTab(const MonitorLoop &loop, AppActions &actions, const Words &words, QWidget *parent)
    : AppListTab(loop, actions, words, false, parent)
{
}

void RamTab::sync()
{
    const Reading &reading = *loop().reading();
    display(ramTiles(reading, loop().diagnosis().areas, loop().memHistory()), ramAdvice(reading.stats), reading.groups,
            actions().paused());
}

} // namespace zoradoza
