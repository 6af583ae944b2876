#include "app/updates/updates.h"

#include <QCoreApplication>

namespace zoradoza {

QCoro::Task<QString> currentVersion(Runner runner)
{
    co_return co_await bundleVersion(runner, QCoreApplication::applicationFilePath());
}

} // namespace zoradoza
