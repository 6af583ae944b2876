#pragma once

#include "app/startup/inventory.h"

#include <QCoroSignal>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace zoradoza::test {

// The live sampler's figures, handed out once it has been started.
class FakeSampler final : public MemorySampler
{
public:
    explicit FakeSampler(MemMap memory) : m_memory(std::move(memory)) {}
    QCoro::Task<> start() override
    {
        ++starts;
        co_return;
    }
    MemMap latest() const override { return starts > 0 ? m_memory : MemMap{}; }
    int starts = 0;

private:
    MemMap m_memory;
};

// A process table that answers at once, or, with a gate, only once the gate object is deleted.
class FakeTable final : public ProcessTable
{
public:
    explicit FakeTable(QList<Proc> procs, QObject *gate = nullptr) : m_procs(std::move(procs)), m_gate(gate) {}
    QCoro::Task<QList<Proc>> read() override
    {
        if (QPointer<QObject> gate = m_gate)
            co_await qCoro(gate.data(), &QObject::destroyed);
        co_return m_procs;
    }

private:
    QList<Proc> m_procs;
    QPointer<QObject> m_gate;
};

// Calls of a tool the code runs several at a time, sorted: such calls have no order.
inline QList<QStringList> sorted(QList<QStringList> calls)
{
    std::sort(calls.begin(), calls.end());
    return calls;
}

} // namespace zoradoza::test
