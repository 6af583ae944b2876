#pragma once

#include "app/screens/applisttab.h"

namespace zoradoza {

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
    CpuTab(const MonitorLoop &loop, AppActions &actions, const Words &words, QWidget *parent = nullptr);
    void sync() override;
};

} // namespace zoradoza
