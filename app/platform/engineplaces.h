#pragma once

#include "app/platform/places.h"

#include <QString>

namespace zoradoza {

// Where a container engine may listen. `fromEnvironment` reads DOCKER_HOST and takes the
// runtime and home folders from the user's places; tests build their own.
struct EnginePlaces
{
    QString dockerHost{};
    QString runtimeDir{};
    QString home{};

    static EnginePlaces fromEnvironment(const Places &places);
};

} // namespace zoradoza
