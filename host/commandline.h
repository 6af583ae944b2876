#pragma once

#include "app/platform/places.h"
#include "host/command.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zoradoza {

struct CommandLine;

// A headless subcommand (`Zoradoza report`, ...): a coroutine giving what it prints and its exit
// status. It runs inside a QCoreApplication, with the common options of the command line.
struct Subcommand
{
    QString name;
    const char *description = nullptr; // source text of the help line, translated where shown
    // The values of its one optional argument (`start-at-login on|off`); empty: it takes none.
    QStringList arguments{};
    std::function<QCoro::Task<CommandOutput>(const CommandLine &options)> run;
};

// Every subcommand of the program, in the order the help lists them. Adding a subcommand is
// adding one entry here.
const QList<Subcommand> &subcommands();
// The subcommand called `name`, or nullptr.
const Subcommand *findSubcommand(const QString &name);

struct CommandLine
{
    // The subcommand to run; none opens the window.
    const Subcommand *subcommand = nullptr;
    // Options common to every subcommand.
    bool json = false;
    Platform platform = hostPlatform();
    QString toolRoot;
    // The user's places, read once by `main` by the rules of `platform`, for every subcommand
    // and the window.
    Places places;
    // The places of this system's user by this system's rules, even when another platform is
    // replayed: for what belongs to this machine (its login item, single instance, container
    // engine).
    Places hostPlaces;
    // The history file of the app on this system, by this system's rules even when another
    // platform is replayed: it holds this installation's samples.
    QString historyFile;
    // The subcommand's argument, one of its `arguments`; empty when none was given.
    QString argument;
    // Options of `cleanup`.
    QString catalog; // --catalog FILE: replaces the platform's packaged catalog
    // Options of the window.
    bool hidden = false;        // start with the window hidden, the monitor running
    QString screenshot;         // save a picture of the window to this file, then quit
    int screenshotReadings = 5; // readings to wait for before the picture
    int tab = 0;                // the tab the window opens on, a Tab
    QString metricsDir;         // rewrite DIR/zoradoza.prom after every reading
    // --help: print `usage` and stop.
    bool help = false;
    // A bad command line: what was wrong; `usage` goes with it.
    QString error;
    QString usage;
};

CommandLine parseCommandLine(const QStringList &arguments);

} // namespace zoradoza
