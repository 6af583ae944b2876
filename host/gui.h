#pragma once

#include "host/report.h"

#include <QString>

namespace zoradoza {

class MainWindow;
class MenuBar;

// What decides whether a window can be opened on Linux.
struct DisplayEnvironment
{
    QString display;        // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString qpaPlatform;    // QT_QPA_PLATFORM: a chosen platform (offscreen, vnc...) needs no display
};
DisplayEnvironment displayEnvironment();
bool hasDisplay(const DisplayEnvironment &environment);

// Ties the window's lifetime to the status item: closing the window only hides it while the
// item is shown; when the item goes away while the window is hidden, the window comes back,
// since nothing else would let the user reach the running program.
void connectWindow(MainWindow &window, MenuBar &menuBar);

// The windowed program; needs a QApplication. Returns the exit status.
int runGui(const CommandLine &options);

} // namespace zoradoza
