#include "app/platform/words.h"

namespace zoradoza {

const Words &words()
{
    return macWords;
}

} // namespace zoradoza
