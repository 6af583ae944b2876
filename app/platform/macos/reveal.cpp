#include "app/platform/reveal.h"

#include "app/platform/toolpaths.h"

namespace zoradoza {

QCoro::Task<bool> reveal(Runner runner, QString path)
{
    return runner.succeeds(tool::open, {QStringLiteral("-R"), path});
}

} // namespace zoradoza
