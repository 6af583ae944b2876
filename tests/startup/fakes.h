#pragma once

#include "app/startup/inventory.h"

#include <QCoroSignal>
#include <QFile>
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

// The first line of a substitute tool's script that logs its arguments with a single write.
// Tools that the code runs several at a time need it: ToolRoot's own record writes argument by
// argument, so the records of concurrent calls can interleave.
inline const QString logInOneWrite = QStringLiteral("(IFS=$(printf '\\037'); printf '%s\\n' \"$*\") >> \"$0.lines\"\n");

// The calls logged by `logInOneWrite` of the tool at `toolPath`, sorted (concurrent calls have
// no order).
inline QList<QStringList> loggedCalls(const QString &toolPath)
{
    QFile log(toolPath + QStringLiteral(".lines"));
    QList<QStringList> calls;
    if (!log.open(QIODevice::ReadOnly))
        return calls;
    for (const QString &line : QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts))
        calls.append(line.split(QChar(0x1f)));
    std::sort(calls.begin(), calls.end());
    return calls;
}

} // namespace zoradoza::test
