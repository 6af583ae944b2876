#include "app/screens/ram.h"

#include "app/monitor/main.h"
#include "app/screens/approw.h"
#include "app/screens/format.h"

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

QList<TileData> ramTiles(const Reading &reading, const QList<double> &memHistory)
{
    qint64 used = 0;
    for (const Group &group : reading.groups)
        used += group.mem;
    const Stats &stats = reading.stats;
    return {
        {.label = QStringLiteral("Usata dalle app"),
         .value = gb(used),
         .caption = QStringLiteral("su ") + gb(stats.memTotal) + QStringLiteral(" di RAM"),
         .alarm = false,
         .series = memHistory},
        {.label = QStringLiteral("Swap"),
         .value = gb(stats.swapUsed),
         .caption = QStringLiteral("su ") + gb(stats.swapTotal),
         .alarm = stats.swapTotal >= 1 && double(stats.swapUsed) / double(stats.swapTotal) > 0.8,
         .series = std::nullopt},
    };
}

Advice ramAdvice(const Stats &stats)
{
    if (double(stats.swapUsed) > double(stats.memTotal) / 4)
        return {.text = QStringLiteral("Lo swap è memoria finita su disco: è molto più lenta della RAM. "
                                       "Chiudi le app inattive per farla tornare indietro."),
                .color = color::secondary};
    return {.text = QStringLiteral("La memoria è in ordine."), .color = color::secondary};
}

RamTab::RamTab(MacHomeState &state, QWidget *parent)
    : TabBody(parent)
    , m_tiles(new TileRow(2, this))
    , m_advice(makeLabel(QString(), sans(14, 400, color::secondary), this))
    , m_rows(new RowList(false, false, this))
{
    lay(this, m_tiles, m_advice, m_rows);
    connectActions(m_rows, state);
}

void RamTab::sync(const MacHomeState &state)
{
    const Reading &reading = *state.reading();
    m_tiles->setData(ramTiles(reading, state.memHistory()));
    const Advice advice = ramAdvice(reading.stats);
    setLabel(m_advice, advice.text, advice.color);
    m_rows->setGroups(reading.groups.first(qMin(maxRows, reading.groups.size())), state.paused());
}

QList<Group> byCpu(const QList<Group> &groups)
{
    QList<Group> sorted = groups;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Group &a, const Group &b) { return a.cpu > b.cpu; });
    return sorted;
}

QList<TileData> cpuTiles(const Reading &reading, const QList<double> &cpuHistory)
{
    const Stats &stats = reading.stats;
    return {
        {.label = QStringLiteral("CPU"),
         .value = percent(cpuHistory.isEmpty() ? 0 : cpuHistory.last()),
         .caption = QStringLiteral("carico ") + oneDecimal(stats.load) + QStringLiteral(" su ") +
                    QString::number(stats.cpus) + QStringLiteral(" core"),
         .alarm = stats.load / double(stats.cpus) > 1.5,
         .series = cpuHistory},
        {.label = QStringLiteral("Processi"),
         .value = QString::number(reading.procs.size()),
         .caption = QStringLiteral("in esecuzione"),
         .alarm = false,
         .series = std::nullopt},
    };
}

Advice cpuAdvice(const QList<Group> &sorted)
{
    QStringList stuck;
    for (const Group &group : sorted) {
        if (group.stuck())
            stuck.append(group.name);
    }
    if (!stuck.isEmpty())
        return {.text = stuck.join(QStringLiteral(", ")) +
                        QStringLiteral(": CPU al massimo da più di 30 minuti, potrebbe essere bloccato."),
                .color = color::bad};
    return {.text = QStringLiteral("Un carico pari al numero di core vuol dire processore pieno, ma senza code."),
            .color = color::secondary};
}

CpuTab::CpuTab(MacHomeState &state, QWidget *parent)
    : TabBody(parent)
    , m_tiles(new TileRow(2, this))
    , m_advice(makeLabel(QString(), sans(14, 400, color::secondary), this))
    , m_rows(new RowList(true, false, this))
{
    lay(this, m_tiles, m_advice, m_rows);
    connectActions(m_rows, state);
}

void CpuTab::sync(const MacHomeState &state)
{
    const Reading &reading = *state.reading();
    const QList<Group> sorted = byCpu(reading.groups);
    m_tiles->setData(cpuTiles(reading, state.cpuHistory()));
    const Advice advice = cpuAdvice(sorted);
    setLabel(m_advice, advice.text, advice.color);
    m_rows->setGroups(sorted.first(qMin(maxRows, sorted.size())), state.paused());
}

} // namespace zoradoza
