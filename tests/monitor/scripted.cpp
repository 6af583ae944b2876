#include "tests/monitor/scripted.h"

#include "app/platform/error.h"

#include <QCoroTimer>

namespace zoradoza::test {

QCoro::Task<ReadingPtr> ScriptedProbe::read()
{
    ++reads;
    if (answers.empty())
        throw Error(QStringLiteral("probe: no answer scripted"));
    Answer answer = answers.front();
    answers.pop_front();
    if (answer.delay > std::chrono::milliseconds(0))
        co_await QCoro::sleepFor(answer.delay);
    if (const auto *failure = std::get_if<QString>(&answer.result))
        throw Error(*failure);
    co_return std::get<ReadingPtr>(answer.result);
}

Group group(const QString &name, qint64 mem, double cpu)
{
    return {.name = name, .mem = mem, .count = 1, .cpu = cpu};
}

ReadingPtr reading(Stats stats, QList<Group> groups)
{
    return std::make_shared<const Reading>(Reading{.stats = stats, .groups = std::move(groups)});
}

Stats memoryFull()
{
    Stats s = calm;
    s.swapUsed = 10 * GiB;
    return s;
}

Stats diskFull()
{
    Stats s = calm;
    s.diskFree = 10 * GiB;
    return s;
}

} // namespace zoradoza::test
