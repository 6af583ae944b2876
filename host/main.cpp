#include "app/platform/error.h"
#include "host/commandline.h"
#include "host/display.h"
#include "host/gui.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const zoradoza::CommandLine options = zoradoza::parseCommandLine(arguments);
    if (options.help) {
        std::fputs(options.usage.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "Zoradoza: %s\n\n%s", options.error.toLocal8Bit().constData(),
                     options.usage.toLocal8Bit().constData());
        return 64;
    }
    const zoradoza::Subcommand *subcommand = options.subcommand ? options.subcommand : zoradoza::windowlessFallback(options);
    if (subcommand) {
        QCoreApplication app(argc, argv);
        return subcommand->run(options);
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
