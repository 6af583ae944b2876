#include "app/updates/updates.h"

namespace zoradoza {

QCoro::Task<QString> currentVersion(Runner)
{
    co_return QStringLiteral(ZORADOZA_VERSION);
}

} // namespace zoradoza
