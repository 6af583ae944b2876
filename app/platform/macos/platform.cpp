#include "app/platform/platform.h"

namespace zoradoza {

Platform hostPlatform()
{
    return Platform::Mac;
}

} // namespace zoradoza
