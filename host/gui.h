#pragma once

#include "app/screens/homescreen.h"
#include "host/commandline.h"

namespace zoradoza {

class MainWindow;
class StatusIcon;
class ReopenWatch;

// Ties the window's lifetime to the status item: closing the window only hides it while the
// item is shown; when the item goes away while the window is hidden, the window comes back,
// since nothing else would let the user reach the running program. Re-opening the application
// brings a hidden window back as well.
void connectWindow(MainWindow &window, StatusIcon &statusIcon, ReopenWatch &reopen);

// What the window's home screen and its monitor read for `options`, as the program runs it: the
// platform, its tools, places and history file, the probe with the macOS path's live sampler, the
// container engine, the desktop notifications and the startup list; and `services` wherever
// they serve. Status item and companion uploads are the caller's.
HomeScreen::Options windowOptions(const CommandLine &options, const Services &services = {});

// The windowed program; needs a QApplication. Returns the exit status.
int runGui(const CommandLine &options);

} // namespace zoradoza
