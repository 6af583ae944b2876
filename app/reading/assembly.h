#pragma once

#include "app/reading/containerview.h"
#include "app/reading/commandlinecache.h"
#include "app/reading/reading.h"

#include <QHash>
#include <QList>

namespace zoradoza {

// pid -> listening ports, each pid's ports in order of first appearance, without repeats.
using PortMap = QHash<qint64, QList<int>>;

// What a probe reads from the machine, before grouping.
struct Records
{
    Stats stats{};
    QList<Proc> procs{};
    PortMap ports{};
};

// The reading of `records`: the processes grouped by app, each group with the listening ports
// of its processes. Both probes build their readings with it. `memory` keeps what grouping made
// of each command line for the next reading; the overload without it keeps nothing. With
// `containers`, each container's processes form one group named after the container.
Reading assembleReading(Records records, CommandLineCache &memory, ContainerView *containers = nullptr);
Reading assembleReading(Records records);

} // namespace zoradoza
