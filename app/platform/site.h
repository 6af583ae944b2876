#pragma once

#include <QString>

namespace zoradoza {

// Scheme and host of the maker's web site: the build setting, unless the environment variable
// ZORADOZA_SITE_URL names another one (a test server, a mirror).
QString siteUrl();

} // namespace zoradoza
