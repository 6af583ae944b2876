#pragma once

#include "app/platform/places.h"
#include "app/startup/loginitem.h"

#include <memory>

namespace zoradoza {

// This program's login item on this system: the user's XDG autostart entry starting the
// running program on Linux (in the configuration folder of `places`), the app's own login item
// on macOS.
std::unique_ptr<LoginItem> systemLoginItem(const Places &places);

} // namespace zoradoza
