#pragma once

#include "app/screens/applisttab.h"

namespace zoradoza {

// Memory used by the apps, with its two-minute series, and swap; `areas` of the reading's
// diagnosis give the alarm.
QList<TileData> ramTiles(const Reading &reading, const AreaSeverities &areas, const QList<double> &memHistory);
// The swap warning once swap exceeds a quarter of the memory, else the all-clear.
Advice ramAdvice(const Stats &stats);

// "RAM": the apps by memory.
class RamTab final : public AppListTab
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RamTab)

public:
    RamTab(const MonitorLoop &loop, AppActions &actions, const Words &words, QWidget *parent = nullptr);
    void sync() override;
};

} // namespace zoradoza
