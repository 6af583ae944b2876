#include "app/platform/error.h"
#include "host/gui.h"
#include "host/report.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    zoradoza::CommandLine options = zoradoza::parseCommandLine(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr,
                     "Zoradoza: %s\nUso: Zoradoza [report [--json]] [--platform macos|linux] [--tool-root DIR]\n"
                     "               [--hidden] [--screenshot FILE [--readings N]]\n",
                     options.error.toLocal8Bit().constData());
        return 64;
    }
#if !defined(Q_OS_MACOS)
    if (!options.report && !zoradoza::hasDisplay(zoradoza::displayEnvironment())) {
        if (!options.screenshot.isEmpty()) {
            // A picture needs no screen: the window is drawn off screen.
            qputenv("QT_QPA_PLATFORM", "offscreen");
        } else {
            std::fprintf(stderr, "Nessun display disponibile: ecco la diagnosi di questa macchina (Zoradoza report).\n");
            options.report = true;
        }
    }
#endif
    if (options.report) {
        QCoreApplication app(argc, argv);
        return zoradoza::runReport(options);
    }
    // Qt would take options such as --platform for itself: it only gets the program's name.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    try {
        return zoradoza::runGui(options);
    } catch (const zoradoza::Error &error) {
        std::fprintf(stderr, "Zoradoza: %s\n", error.message().toLocal8Bit().constData());
        return 1;
    }
}
