#include "app/reading/actions.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

using namespace zoradoza;
using namespace Qt::Literals::StringLiterals;

namespace {

Proc proc(qint64 pid, qint64 ppid)
{
    return {.pid = pid, .ppid = ppid, .args = u"p"_s + QString::number(pid)};
}

Group groupOf(QList<qint64> pids)
{
    return {.name = u"g"_s, .pids = std::move(pids)};
}

// The kernel (its own parent), launchd, a terminal with two shells; in the first shell a build
// with a compiler child, in the second this app, which started ps.
const QList<Proc> machine{
    proc(0, 0),    proc(1, 0),    proc(100, 1),  proc(110, 100), proc(111, 110),
    proc(120, 111), proc(121, 120), proc(112, 100), proc(130, 112), proc(131, 130),
};

TEST(KillList, ChildrenBeforeParentsSiblingsInTableOrder)
{
    const struct
    {
        const char *what;
        QList<Proc> procs;
        QList<qint64> pids;
        qint64 ownPid;
        QList<qint64> expected;
    } cases[] = {
        {"a terminal: builds before shells before the terminal", machine, {100}, 999,
         {121, 120, 111, 110, 131, 130, 112, 100}},
        {"this app is spared, its children are not", machine, {100}, 130, {121, 120, 111, 110, 131, 112, 100}},
        {"a group's pids in order, each pid once", machine, {120, 111, 121}, 999, {121, 120, 111}},
        {"a pid with no children", machine, {131}, 999, {131}},
        {"a pid missing from the table is still signalled", machine, {5000}, 999, {5000}},
        {"the kernel's entry, its own child, does not loop; pids 0 and 1 are never listed",
         {proc(0, 0), proc(1, 0), proc(50, 1)}, {0}, 999, {50}},
        {"a cycle in a table read while processes change",
         {proc(10, 11), proc(11, 12), proc(12, 10)}, {10}, 999, {11, 12, 10}},
        {"no pids", machine, {}, 999, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(killList(groupOf(c.pids), c.procs, c.ownPid), c.expected) << c.what;
}

TEST(KillList, DeepChainDoesNotExhaustTheStack)
{
    constexpr qint64 depth = 100000;
    QList<Proc> procs;
    for (qint64 pid = 2; pid < depth; ++pid)
        procs.append(proc(pid + 1, pid));
    const QList<qint64> result = killList(groupOf({2}), procs, -1);
    ASSERT_EQ(result.size(), depth - 1);
    EXPECT_EQ(result.first(), depth);
    EXPECT_EQ(result.last(), 2);
}

} // namespace
