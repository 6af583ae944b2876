#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <cstdio>

namespace zoradoza {

// What a headless command prints and its exit status.
struct CommandOutput
{
    int status = 0;
    QByteArray out{};
    QByteArray err{};
};

// Awaits a command's work. When the work throws (Error, or any other std::exception), the
// output is status 3 and one line on the error stream: "Zoradoza: " and `failure`, a source
// text of the context "Main" whose %1 receives the reason on one line.
QCoro::Task<CommandOutput> commandOutput(QCoro::Task<CommandOutput> work, const char *failure);

// Runs `command` to its end in an event loop, writes its output to `out` and `err`, every
// control character but the line breaks shown as "?", and returns its status. Needs a
// QCoreApplication.
int printCommand(QCoro::Task<CommandOutput> command, std::FILE *out = stdout, std::FILE *err = stderr);

} // namespace zoradoza
