// The diagnosis remembers, per process, what its pattern tables made of the command line. A pid can
// come back with another command line, and tables can change in place: the results must always be
// those of the current command lines.

#include "app/reading/detectors.h"
#include "app/reading/grouping.h"
#include "app/reading/parsers/parsers.h"
#include "app/reading/commandlinecache.h"
#include "tests/reading/records.h"

#include <gtest/gtest.h>

#include <string>

using namespace zoradoza;
using namespace Qt::Literals::StringLiterals;
using test::FindingRow;

namespace {

struct Diagnosis
{
    QStringList names;
    std::vector<std::optional<QString>> launchers;
    std::vector<FindingRow> findings;
    friend bool operator==(const Diagnosis &, const Diagnosis &) = default;
};

// One reading as the probe makes it from the ps text, grouped and diagnosed, with what `memory`
// remembers from the readings before.
Diagnosis diagnose(const QString &ps, CommandLineCache &memory)
{
    const QList<Proc> procs = parsePs(ps, memory);
    const QList<Group> groups = groupByApp(procs, memory);
    Diagnosis diagnosis;
    for (const Group &group : groups) {
        diagnosis.names.append(group.name);
        diagnosis.launchers.push_back(group.launcher);
    }
    diagnosis.findings = test::rows(detect(procs, groups, {}, {}, memory));
    return diagnosis;
}

std::ostream &operator<<(std::ostream &os, const Diagnosis &d)
{
    os << d.names.join(u", "_s).toStdString() << " |";
    for (const auto &launcher : d.launchers)
        os << ' ' << (launcher ? launcher->toStdString() : std::string("none"));
    for (const FindingRow &f : d.findings)
        os << " | " << f.text.toStdString();
    return os;
}

// An agent with four builds under it, whose shell loops waiting; then the same pids running other
// command lines.
const QString agentAtWork = uR"(  10     1   0.0  3-00:00:00 claude
  11    10   0.0     10:00 /usr/bin/xcodebuild -scheme A build
  12    10   0.0     10:00 /usr/bin/xcodebuild -scheme B build
  13    10   0.0     10:00 /usr/bin/xcodebuild -scheme C build
  14    10   0.0     10:00 /usr/bin/xcodebuild -scheme D build
  15    10   0.0  02:00:00 /bin/zsh -c until nc -z localhost 8080; do sleep 5; done
)"_s;
const QString pidsReused = uR"(  10     1   0.0  3-00:00:00 /usr/bin/vim notes.txt
  11    10   0.0     10:00 /usr/bin/xcodebuild -scheme A build
  12    10   0.0     10:00 /usr/bin/xcodebuild -scheme B build
  13    10   0.0     10:00 /usr/bin/xcodebuild -scheme C build
  14    10   0.0     10:00 /usr/bin/xcodebuild -scheme D build
  15    10   0.0  02:00:00 /bin/zsh -c sleep 5
)"_s;

TEST(Remembered, APidBackWithAnotherCommandLineIsDiagnosedAfresh)
{
    const Diagnosis atWork{
        .names = {u"Claude Code"_s, u"xcodebuild"_s, u"zsh"_s},
        .launchers = {std::nullopt, u"Claude Code"_s, u"Claude Code"_s},
        .findings = {
            {.kind = FindingKind::runawayAgent,
             .text = u"4 build accese insieme, avviati da Claude Code. Probabilmente ne serve uno."_s,
             .severity = Severity::bad, .action = u"Chiudi tutti"_s, .pids = {11, 12, 13, 14}},
            {.kind = FindingKind::waitLoop, .group = u"zsh"_s,
             .text = u"Una shell aspetta in loop da 2 ore (avviata da Claude Code): forse aspetta qualcosa che non arriverà."_s,
             .severity = Severity::warn, .action = u"Chiudi"_s, .pids = {15}},
        },
    };
    const Diagnosis reused{
        .names = {u"vim"_s, u"xcodebuild"_s, u"zsh"_s},
        .launchers = {std::nullopt, std::nullopt, std::nullopt},
        .findings = {},
    };
    // Each reading twice, so that the second finds everything remembered from the first.
    const struct
    {
        const char *what;
        const QString &ps;
        const Diagnosis &expected;
    } readings[] = {
        {"first reading", agentAtWork, atWork},
        {"same processes", agentAtWork, atWork},
        {"pids reused", pidsReused, reused},
        {"pids reused, again", pidsReused, reused},
        {"first command lines back", agentAtWork, atWork},
    };
    CommandLineCache memory;
    for (const auto &reading : readings)
        EXPECT_EQ(diagnose(reading.ps, memory), reading.expected) << reading.what;
}

TEST(Remembered, ProcessesSharingACommandLine)
{
    const struct
    {
        QString ps;
        QStringList names;
        std::vector<std::vector<qint64>> pids;
    } readings[] = {
        {u"30 1 0.0 00:01 claude\n31 1 0.0 00:01 claude\n"_s, {u"Claude Code"_s}, {{30, 31}}},
        // one of them now runs something else, and a new process runs the same command line
        {u"30 1 0.0 00:01 claude\n31 1 0.0 00:01 /usr/bin/vim\n32 1 0.0 00:01 claude\n"_s,
         {u"Claude Code"_s, u"vim"_s},
         {{30, 32}, {31}}},
        {u"31 1 0.0 00:01 claude\n32 1 0.0 00:01 /usr/bin/vim\n"_s, {u"Claude Code"_s, u"vim"_s}, {{31}, {32}}},
    };
    CommandLineCache memory;
    for (const auto &reading : readings) {
        const QList<Group> groups = groupByApp(parsePs(reading.ps, memory), memory);
        QStringList names;
        std::vector<std::vector<qint64>> pids;
        for (const Group &group : groups) {
            names.append(group.name);
            pids.emplace_back(group.pids.begin(), group.pids.end());
        }
        EXPECT_EQ(names, reading.names) << reading.ps.toStdString();
        EXPECT_EQ(pids, reading.pids) << reading.ps.toStdString();
    }
}

TEST(Remembered, ParsedCommandLinesFollowThePid)
{
    const struct
    {
        QString ps;
        QString args;
    } readings[] = {
        {u"7 1 0.0 00:01 claude --resume\n"_s, u"claude --resume"_s},
        {u"7 1 0.0 00:01 claude --resume\n"_s, u"claude --resume"_s},
        {u"7 1 0.0 00:01 claude\n"_s, u"claude"_s},
        {u"7 1 0.0 00:01 claude --resume  \n"_s, u"claude --resume  "_s},
        {u"7 1 0.0 00:01 \n"_s, u""_s},
    };
    CommandLineCache memory;
    for (const auto &reading : readings) {
        const QList<Proc> procs = parsePs(reading.ps, memory);
        ASSERT_EQ(procs.size(), 1);
        EXPECT_EQ(procs[0].args, reading.args);
        EXPECT_EQ(appName(procs[0], memory), appName(reading.args));
        groupByApp(procs, memory);
    }
}

TEST(Remembered, PidMapOfATableChangedInPlace)
{
    CommandLineCache memory;
    QList<Proc> procs{{.pid = 5, .args = u"a"_s}, {.pid = 6, .args = u"b"_s}};
    const PidMap first = memory.pidMap(procs);
    EXPECT_EQ(first.value(5), &procs[0]);
    const Proc *const data = procs.constData();
    procs[0].pid = 7;
    procs[1].pid = 5;
    ASSERT_EQ(procs.constData(), data);
    const PidMap changed = memory.pidMap(procs);
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.value(7), &procs[0]);
    EXPECT_EQ(changed.value(5), &procs[1]);
    EXPECT_FALSE(changed.contains(6));
    procs.removeLast();
    EXPECT_EQ(memory.pidMap(procs), (PidMap{{7, &procs[0]}}));
}

// More processes than are remembered at once: the memory starts afresh partway through a reading.
TEST(Remembered, MoreProcessesThanRemembered)
{
    constexpr int count = 9000;
    QList<Proc> procs;
    for (int i = 0; i < count; ++i)
        procs.append({.pid = 100000 + i, .ppid = 1, .args = u"/opt/tools/tool"_s + QString::number(i)});
    CommandLineCache memory;
    for (int round = 0; round < 2; ++round) {
        const QList<Group> groups = groupByApp(procs, memory);
        ASSERT_EQ(groups.size(), count);
        for (int i = 0; i < count; i += 997)
            EXPECT_EQ(groups[i].name, u"tool"_s + QString::number(i));
        EXPECT_TRUE(detect(procs, groups, {}, {}, memory).isEmpty());
    }
}

} // namespace
