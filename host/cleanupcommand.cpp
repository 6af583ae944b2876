#include "host/cleanupcommand.h"

#include "app/cleanup/cleanupreport.h"
#include "app/platform/runner.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <cstdio>
#include <exception>

namespace zoradoza {

namespace {

QCoro::Task<int> listCandidates(CleanupCommandOptions options)
{
    const cleanup::XdgDirs xdg = options.platform == Platform::Linux ? cleanup::XdgDirs::fromEnvironment(options.home)
                                                                     : cleanup::XdgDirs::defaults(options.home);
    QByteArray out;
    try {
        const cleanup::ScanResult result
            = co_await cleanup::scanHome(options.home, options.platform, Runner(options.toolRoot), xdg, options.catalog);
        out = options.json ? cleanup::cleanupJson(result.candidates).toJson(Json::Format::Indented)
                           : cleanup::cleanupText(result.candidates).toUtf8();
    } catch (const std::exception &error) {
        // One line, whatever the reason holds (a path or a tool's message may span lines).
        const QString reason = QString::fromUtf8(error.what()).replace(u'\n', u' ');
        std::fprintf(stderr, "Zoradoza: %s\n",
                     QCoreApplication::translate("Main", "analisi della pulizia non riuscita: %1").arg(reason).toUtf8().constData());
        co_return 3;
    }
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    std::fflush(stdout);
    co_return 0;
}

} // namespace

int runCleanupCommand(const CleanupCommandOptions &options)
{
    return QCoro::waitFor(listCandidates(options));
}

} // namespace zoradoza
