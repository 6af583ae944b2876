#pragma once

#include "tests/support/printers.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zoradoza::test {

// A temporary tool root holding substitute tools: small shell scripts that record their
// arguments and print a fixture. Hand the code under test `Runner(root.path())`.
class ToolRoot
{
public:
    ToolRoot();
    const QString &path() const { return m_path; }

    // Installs `tool` (an absolute path such as "/bin/ps") that prints `output`, optionally
    // sleeps `seconds` first, and exits with `exitCode`.
    void add(const QString &tool, const QString &output, int exitCode = 0, double seconds = 0);
    // Installs `tool` running the given shell script body (after the argument recording).
    void addScript(const QString &tool, const QString &body);
    // Arguments of every call of `tool` so far, one list per call, in call order.
    QList<QStringList> calls(const QString &tool) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The text of a fixture file under tests/fixtures.
QString fixture(const QString &relativePath);

} // namespace zoradoza::test
