#include "app/platform/reveal.h"

#include "app/platform/error.h"

namespace zoradoza {

QCoro::Task<bool> reveal(Runner runner, QString path)
{
    // Named before the co_await: GCC 12 mishandles temporaries inside a co_await expression.
    const QString open = QStringLiteral("/usr/bin/open");
    const QStringList args{QStringLiteral("-R"), path};
    try {
        const ToolResult result = co_await runner.run(open, args);
        co_return result.exitCode == 0;
    } catch (const Error &) {
        co_return false;
    }
}

} // namespace zoradoza
