#include "app/platform/reveal.h"

namespace zoradoza {

void reveal(const Runner &runner, const QString &path)
{
    runner.runDetached(QStringLiteral("/usr/bin/open"), {QStringLiteral("-R"), path});
}

} // namespace zoradoza
