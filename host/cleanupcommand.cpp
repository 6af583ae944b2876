#include "host/cleanupcommand.h"

#include "app/cleanup/cleanupreport.h"
#include "app/platform/places.h"
#include "app/platform/runner.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <cstdio>
#include <exception>

namespace zoradoza {

namespace {

QCoro::Task<int> listCandidates(CleanupCommandOptions options)
{
    // The places of the user whose home is scanned, read from the environment like the app's.
    Places places = placesFrom(options.platform, [&options](const char *name) {
        return qstrcmp(name, "HOME") == 0 ? options.home : qEnvironmentVariable(name);
    });
    QByteArray out;
    try {
        const cleanup::ScanResult result
            = co_await cleanup::scanHome(std::move(places), Runner(options.toolRoot), options.catalog);
        out = options.json ? cleanup::cleanupJson(result.candidates, result.notes).toJson(Json::Format::Indented)
                           : cleanup::cleanupText(result.candidates, result.notes, result.kinds).toUtf8();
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
