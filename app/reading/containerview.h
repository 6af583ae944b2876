#pragma once

#include "app/reading/reading.h"

#include <QHash>
#include <QList>

namespace zoradoza {

// What a reading learns from the container engine. The probe asks once per reading and never
// waits: the view answers from the engine's latest list.
class ContainerView
{
public:
    virtual ~ContainerView() = default;
    // The container each process runs in, by pid; empty when no container runs or when the
    // containers' processes are out of sight (on a Mac they run in the engine's virtual machine).
    virtual QHash<qint64, Container> containersOf(const QList<Proc> &procs) = 0;
    // A last change to the grouped reading: on a Mac, one group per container with the engine's
    // own figures, taken out of the virtual machine's group. True when `groups` changed.
    virtual bool adjust(QList<Group> &groups) = 0;
};

} // namespace zoradoza
