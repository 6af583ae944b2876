#include "host/display.h"

namespace zoradoza {

const Subcommand *windowlessFallback(const CommandLine &options)
{
    if (hasDisplay(displayEnvironment()))
        return nullptr;
    if (!options.screenshot.isEmpty()) {
        // A picture needs no screen: the window is drawn off screen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return nullptr;
    }
    return findSubcommand(QStringLiteral("report"));
}

} // namespace zoradoza
