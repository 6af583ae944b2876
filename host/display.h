#pragma once

#include "host/commandline.h"

namespace zoradoza {

// What decides whether a window can be opened on Linux.
struct DisplayEnvironment
{
    QString display;        // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString qpaPlatform;    // QT_QPA_PLATFORM: a chosen platform (offscreen, vnc...) needs no display
};
DisplayEnvironment displayEnvironment();
bool hasDisplay(const DisplayEnvironment &environment);

// What to run instead of the window when there is no screen to open it on, or none. Linux
// without a display: a picture is drawn offscreen, anything else becomes the report of this
// machine (the caller says so on stderr, in the user's language). macOS always has a screen.
// One file per platform.
const Subcommand *windowlessFallback(const CommandLine &options);

} // namespace zoradoza
