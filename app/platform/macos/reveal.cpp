#include "app/platform/reveal.h"

namespace zoradoza {

QCoro::Task<bool> reveal(Runner runner, QString path)
{
    return runner.succeeds(QStringLiteral("/usr/bin/open"), {QStringLiteral("-R"), path});
}

} // namespace zoradoza
