#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A test that needs what a test process cannot take for itself alone (a mount namespace of its
// own, another user) runs its body again in a process of its own that has it: the same test
// binary, started through a wrapper program, with a filter for that one test.
namespace zoradoza::test {

// True inside such a process.
bool isolated();

struct Isolated
{
    int exitCode = -1;
    QString output; // what it printed
    std::optional<QString> skipped; // why it skipped, when it did
};

// Runs the current test again through `wrapper` (a program and its arguments, which then runs
// the rest of the command line: {"unshare", "--mount", "--propagation", "private"}, or
// {"setpriv", "--reuid=65534", ...}). A wrapper that cannot start gives exit code -1 and the
// reason as output.
Isolated runIsolated(const QStringList &wrapper);

// Runs the current test through `wrapper` as runIsolated does and makes its outcome this
// test's: a failure with what it printed, a skip with its reason; a wrapper that cannot run
// the test here (missing, or refused a namespace) skips it, saying why. Call it outside, then
// return.
void runElsewhere(const QStringList &wrapper);

// The wrapper that runs the test as the unprivileged user "nobody" (65534).
QStringList asNobody();
// The wrapper that gives the test a mount namespace of its own (root only).
QStringList ownMountNamespace();

} // namespace zoradoza::test
