#include "host/reopen.h"

namespace zoradoza {

void watchReopen(QApplication &, ReopenWatch &)
{
}

} // namespace zoradoza
