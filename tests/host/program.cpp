/*
 * Runs the built program as a child process for the tests, in an environment whose language is
 * fixed.
 */
#include "tests/host/program.h"

#include <QProcess>

namespace zoradoza::test {

QProcessEnvironment programEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These can take precedence over LANG, so one left set by the machine would defeat the value
    // inserted below.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return environment;
}

Outcome runProgram(const QStringList &args, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZORADOZA_BINARY), args);
    const bool ended = process.waitForFinished(60000);
    const bool normal = ended && process.exitStatus() == QProcess::NormalExit;
    if (!ended)
        process.kill();
    // The exit code means nothing after a crash, a timeout or a failed start, so those give -1.
    return {.status = normal ? process.exitCode() : -1,
            .out = process.readAllStandardOutput(),
            .err = process.readAllStandardError()};
}

} // namespace zoradoza::test
