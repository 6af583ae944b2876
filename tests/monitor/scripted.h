#pragma once

#include "app/history/history.h"
#include "app/monitor/statusitem.h"
#include "app/platform/services.h"
#include "app/reading/probe.h"
#include "app/reading/reading.h"
#include "tests/support/units.h"

#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <deque>
#include <variant>

#include <gtest/gtest.h>

namespace zoradoza::test {

// One answer of the substitute probe: a reading or a failure, after an optional delay.
struct Answer
{
    std::variant<ReadingPtr, QString> result;
    std::chrono::milliseconds delay = std::chrono::milliseconds(0);
};

class ScriptedProbe final : public Probe
{
public:
    std::deque<Answer> answers;
    int reads = 0;

    QCoro::Task<ReadingPtr> read() override;
};

// What the tests of the engine's parts start from: an empty temporary home, a substitute probe
// and preferences in memory.
struct EngineTest : ::testing::Test
{
    QTemporaryDir home;
    std::shared_ptr<ScriptedProbe> probe = std::make_shared<ScriptedProbe>();
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();

    // A history kept in the home.
    std::shared_ptr<HistoryStore> history() const
    {
        return std::make_shared<HistoryStore>(home.filePath(QStringLiteral("history.json")));
    }
};

Group group(const QString &name, qint64 mem, double cpu = 0);
ReadingPtr reading(Stats stats, QList<Group> groups = {group(QStringLiteral("Xcode"), 4 * GiB, 30)});

inline const Stats calm{.memTotal = 16 * GiB, .swapUsed = 0, .swapTotal = 2 * GiB, .diskFree = 200 * GiB,
                        .diskTotal = 500 * GiB, .cpus = 8, .load = 1.0};
Stats memoryFull();
Stats diskFull();

struct StatusItemCall
{
    qint64 severity;
    QString title;
    QStringList lines;
};

// Records what the loop shows on the status item.
struct RecordingStatusItem final : StatusItem
{
    QList<StatusItemCall> calls;
    void update(qint64 severity, const QString &title, const QStringList &lines) override
    {
        calls.append({severity, title, lines});
    }
    void hide() override {}
};

// Counts the review prompts asked for.
class CountingPrompt final : public ReviewPrompt
{
public:
    bool isAvailable = true;
    int requests = 0;
    bool available() override { return isAvailable; }
    void request() override { ++requests; }
};

} // namespace zoradoza::test
