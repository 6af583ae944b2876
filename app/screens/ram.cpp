#include "app/screens/ram.h"

#include "app/monitor/homestate.h"
#include "app/screens/approw.h"
#include "app/reading/format.h"
#include "app/reading/grouping.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <algorithm>

namespace zoradoza {

namespace {

// Tiles, the advice line and the rows, one under the other.
void lay(QWidget *tab, TileRow *tiles, QLabel *advice, RowList *rows)
{
    advice->setWordWrap(true);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tiles);
    layout->addSpacing(16);
    layout->addWidget(advice);
    layout->addSpacing(12);
    layout->addWidget(rows);
}

} // namespace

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

AppListTab::AppListTab(HomeState &state, bool byCpu, QWidget *parent)
    : TabBody(parent)
    , m_tiles(new TileRow(2, this))
    , m_advice(makeLabel(QString(), sans(14, 400, color::secondary), this))
    , m_rows(new RowList(byCpu, false, state.words(), this))
{
    lay(this, m_tiles, m_advice, m_rows);
    m_rows->setActionsOff(state.actionsOff());
    connectActions(m_rows, state);
}

void AppListTab::display(const QList<TileData> &tiles, const Advice &advice, const QList<Group> &groups,
                         const QSet<QString> &paused)
{
    m_tiles->setData(tiles);
    setLabel(m_advice, advice.text, advice.color);
    m_rows->setGroups(groups.first(qMin(maxRows, groups.size())), paused);
}

RamTab::RamTab(HomeState &state, QWidget *parent)
    : AppListTab(state, false, parent)
{
}

void RamTab::sync(const HomeState &state)
{
    const Reading &reading = *state.reading();
    display(ramTiles(reading, state.diagnosis().areas, state.memHistory()), ramAdvice(reading.stats), reading.groups, state.paused());
}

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

CpuTab::CpuTab(HomeState &state, QWidget *parent)
    : AppListTab(state, true, parent)
{
}

void CpuTab::sync(const HomeState &state)
{
    const Reading &reading = *state.reading();
    const QList<Group> sorted = byCpu(reading.groups);
    display(cpuTiles(reading, state.diagnosis().areas, state.cpuHistory()), cpuAdvice(sorted), sorted, state.paused());
}

} // namespace zoradoza
