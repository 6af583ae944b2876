#include "host/display.h"

namespace zoradoza {

DisplayEnvironment displayEnvironment()
{
    return {
        .display = qEnvironmentVariable("DISPLAY"),
        .waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY"),
        .qpaPlatform = qEnvironmentVariable("QT_QPA_PLATFORM"),
    };
}

bool hasDisplay(const DisplayEnvironment &environment)
{
    return !environment.display.isEmpty() || !environment.waylandDisplay.isEmpty()
        || !environment.qpaPlatform.isEmpty();
}

} // namespace zoradoza
