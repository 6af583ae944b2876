#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

namespace zoradoza::test {

// How one run of the built program ended and what it printed; `status` is -1 when it crashed
// or did not end within a minute.
struct Outcome
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The environment of the tests with no language named, so the program speaks its own language,
// Italian, whatever the language of the machine running the tests.
QProcessEnvironment programEnvironment();

// Runs the built program with `args` in `environment`, as a user runs it from a terminal.
Outcome runProgram(const QStringList &args, const QProcessEnvironment &environment = programEnvironment());

// The recorded busy Mac the commands replay through --tool-root.
inline const QString busyMac = QStringLiteral(ZORADOZA_SOURCE_DIR "/demo/macos-busy");

} // namespace zoradoza::test
