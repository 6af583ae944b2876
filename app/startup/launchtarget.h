#pragma once

#include "app/reading/reading.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace zoradoza {

// A command line seen through the shells, interpreters and launchers in front of it: the
// program that decides what runs (the script an interpreter reads, the app `flatpak run`
// starts) and what follows it.
struct LaunchTarget
{
    QString program{};
    QStringList args{};
    // Nothing but the whole command line tells this one from another: a shell or an
    // interpreter running code written on its command line, or no script at all, and an app
    // `flatpak run` starts.
    bool whole = false;

    friend bool operator==(const LaunchTarget &, const LaunchTarget &) = default;
};

// The words of one plain shell command with its quotes removed; none when the text is more
// than that (a list, a pipe, a redirection, a substitution, a variable, a compound command),
// as then no single program decides what runs.
std::optional<QStringList> shellWords(QStringView command);

// True for the programs that start something else: shells, script interpreters, `env` and
// `flatpak`.
bool startsAnotherProgram(QStringView program);

// The target of an argument vector as written (a launchd job's, an autostart entry's).
LaunchTarget launchTarget(const QStringList &argv);
// The target of a process's command line, whose words the process table joins with spaces.
LaunchTarget commandLineTarget(QStringView commandLine);

// The pid of the first process of `procs` that runs `argv`: its command line begins with the
// program as written (with the whole command line when that program starts another), or its
// own target is the same program. `targets` holds commandLineTarget of each process.
std::optional<qint64> findLaunched(const QStringList &argv, const QList<Proc> &procs, const QList<LaunchTarget> &targets);

} // namespace zoradoza
