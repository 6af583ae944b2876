#include "app/platform/platform.h"

namespace zoradoza {

Platform hostPlatform()
{
    return Platform::Linux;
}

} // namespace zoradoza
