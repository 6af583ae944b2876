#pragma once

#include "app/screens/body.h"
#include "app/screens/tile.h"

class QLabel;

namespace zoradoza {

class RowList;

// A line of advice and the colour it is drawn in.
struct Advice
{
    QString text;
    QColor color;

    friend bool operator==(const Advice &, const Advice &) = default;
};

// Memory used by the apps, with its two-minute series, and swap; `areas` of the reading's
// diagnosis give the alarm.
QList<TileData> ramTiles(const Reading &reading, const AreaSeverities &areas, const QList<double> &memHistory);
// The swap warning once swap exceeds a quarter of the memory, else the all-clear.
Advice ramAdvice(const Stats &stats);

// The apps of a reading, heaviest memory first, at most this many.
inline constexpr qsizetype maxRows = 25;

// Two tiles, a line of advice and up to `maxRows` app rows: the body of "RAM" and "CPU".
class AppListTab : public TabBody
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppListTab)

public:
    TileRow *tiles() const { return m_tiles; }
    QLabel *advice() const { return m_advice; }
    RowList *rows() const { return m_rows; }

protected:
    AppListTab(HomeState &state, bool byCpu, QWidget *parent);
    // Shows the tiles, the advice and the first `maxRows` of `groups`.
    void display(const QList<TileData> &tiles, const Advice &advice, const QList<Group> &groups,
              const QSet<QString> &paused);

private:
    TileRow *m_tiles;
    QLabel *m_advice;
    RowList *m_rows;
};

// "RAM": the apps by memory.
class RamTab final : public AppListTab
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RamTab)

public:
    explicit RamTab(HomeState &state, QWidget *parent = nullptr);
    void sync(const HomeState &state) override;
};

// The groups sorted by processor use, highest first.
QList<Group> byCpu(const QList<Group> &groups);
// Processor share with its series, and the number of processes.
QList<TileData> cpuTiles(const Reading &reading, const AreaSeverities &areas, const QList<double> &cpuHistory);
// Names the stuck apps among `sorted` in red, or explains load in grey.
Advice cpuAdvice(const QList<Group> &sorted);

// "CPU": the apps by processor use.
class CpuTab final : public AppListTab
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CpuTab)

public:
    explicit CpuTab(HomeState &state, QWidget *parent = nullptr);
    void sync(const HomeState &state) override;
};

} // namespace zoradoza
