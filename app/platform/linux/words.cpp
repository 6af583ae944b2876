#include "app/platform/words.h"

namespace zoradoza {

const Words &words()
{
    return linuxWords;
}

} // namespace zoradoza
