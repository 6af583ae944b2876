#include "host/display.h"

#include <cstdio>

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
    std::fprintf(stderr, "Nessun display disponibile: ecco la diagnosi di questa macchina (Zoradoza report).\n");
    return findSubcommand(QStringLiteral("report"));
}

} // namespace zoradoza
