#include "host/loginitem.h"

#include "app/platform/places.h"
#include "app/platform/services.h"
#include "app/startup/autostart.h"

#include <QCoreApplication>

namespace zoradoza {

std::unique_ptr<LoginItem> systemLoginItem(const Places &places)
{
    // The running program by its real path, so the entry starts this installation.
    return std::make_unique<XdgLoginItem>(places.configHome,
                                          applicationId(), QCoreApplication::applicationFilePath());
}

} // namespace zoradoza
