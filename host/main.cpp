#include "app/history/history.h"
#include "app/platform/error.h"
#include "host/command.h"
#include "host/commandline.h"
#include "host/display.h"
#include "host/gui.h"
#include "host/language.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // The command line decides which application object runs; the language needs that object
    // and the command line's texts need the language. So a first reading picks the object and
    // a second one, once the language is in place, gives the texts.
    zoradoza::CommandLine options = zoradoza::parseCommandLine(arguments);
    const bool windowAsked = !options.subcommand && !options.help && options.error.isEmpty();
    const zoradoza::Subcommand *subcommand = windowAsked ? zoradoza::windowlessFallback(options) : options.subcommand;
    // Qt would take options such as --platform for itself: the window's application only gets
    // the program's name.
    int qtArgc = 1;
    const std::unique_ptr<QCoreApplication> app = windowAsked && !subcommand
        ? std::make_unique<QApplication>(qtArgc, argv)
        : std::make_unique<QCoreApplication>(argc, argv);
    // JSON is read by scripts: its texts stay the program's own whatever the user's language. A
    // command line that asks for JSON but is wrong, or asks for help, is answered to the person.
    const bool scripted = options.json && options.error.isEmpty() && !options.help;
    zoradoza::useLanguage(scripted ? zoradoza::Language::Italian : zoradoza::languageFor(QLocale::system().uiLanguages()));
    options = zoradoza::parseCommandLine(arguments);
    options.hostPlaces = zoradoza::readPlaces(zoradoza::hostPlatform());
    options.places = options.platform == zoradoza::hostPlatform() ? options.hostPlaces
                                                                  : zoradoza::readPlaces(options.platform);
    options.historyFile = zoradoza::historyFile(options.hostPlaces);

    if (options.help) {
        std::fputs(options.usage.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "Zoradoza: %s\n\n%s", options.error.toLocal8Bit().constData(),
                     options.usage.toLocal8Bit().constData());
        return 64;
    }
    if (subcommand) {
        if (windowAsked)
            std::fputs(QCoreApplication::translate("Main", "Nessun display disponibile: ecco la diagnosi di questa "
                                                           "macchina (Zoradoza report).\n")
                           .toLocal8Bit()
                           .constData(),
                       stderr);
        return zoradoza::printCommand(subcommand->run(options));
    }
    try {
        return zoradoza::runGui(options);
    } catch (const zoradoza::Error &error) {
        std::fprintf(stderr, "Zoradoza: %s\n", error.message().toLocal8Bit().constData());
        return 1;
    }
}
