#pragma once

#include "app/reading/probe.h"

#include <QStringList>

namespace zoradoza {

struct CommandLine
{
    bool report = false;
    bool json = false;
    Platform platform = hostPlatform();
    QString toolRoot;
    bool hidden = false;       // start with the window hidden, the monitor running
    QString screenshot;        // save a picture of the window to this file, then quit
    int screenshotReadings = 5; // readings to wait for before the picture
    QString error; // a bad command line: what was wrong
};

CommandLine parseCommandLine(const QStringList &arguments);

// `Zoradoza report`: one reading, printed; the exit status tells the verdict's severity
// (0 ok, 1 warn, 2 bad) or 3 for a failed reading.
int runReport(const CommandLine &options);

} // namespace zoradoza
