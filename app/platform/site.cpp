#include "app/platform/site.h"

namespace zoradoza {

QString siteUrl()
{
    const QString fromEnvironment = qEnvironmentVariable("ZORADOZA_SITE_URL");
    return fromEnvironment.isEmpty() ? QStringLiteral(ZORADOZA_SITE_URL) : fromEnvironment;
}

} // namespace zoradoza
