#pragma once

#include "app/platform/folders.h"
#include "app/platform/platform.h"

class QWidget;

namespace zoradoza {

// The folder chooser of `platform`: macOS asks osascript through `runner`; Linux shows the
// desktop's own folder dialog over `parent` (through the XDG desktop portal where one runs),
// opened in `home`, without blocking the event loop. None when the user cancels or `parent` goes
// away.
FolderChooser folderChooser(Platform platform, Runner runner, const QString &home, QWidget *parent);
// Opens a folder in the file manager: macOS `/usr/bin/open`, Linux the desktop's handler; tells
// whether it did.
PathOpener pathOpener(Platform platform, Runner runner);

} // namespace zoradoza
