#include "host/commandline.h"

#include "app/screens/tab.h"
#include "host/cleanupcommand.h"
#include "host/diskcommand.h"
#include "host/loginitem.h"
#include "host/loginitemcommand.h"
#include "host/metricscommand.h"
#include "host/reportcommand.h"
#include "host/startupcommand.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace zoradoza {

const QList<Subcommand> &subcommands()
{
    static const QList<Subcommand> table = {
        {.name = QStringLiteral("report"),
         .description = QT_TRANSLATE_NOOP("CommandLine", "la diagnosi di questa macchina: verdetto, app e problemi"),
         .run = reportCommand},
        {.name = QStringLiteral("disk"),
         .description = QT_TRANSLATE_NOOP("CommandLine", "il disco: cartelle che crescono, previsione, dati di sistema"),
         .run = [](const CommandLine &options) {
             return diskCommand({.json = options.json,
                                 .platform = options.platform,
                                 .toolRoot = options.toolRoot,
                                 .places = {.user = options.places},
                                 .historyFile = options.historyFile});
         }},
        {.name = QStringLiteral("startup"),
         .description = QT_TRANSLATE_NOOP("CommandLine", "cosa parte da solo all'accensione e quanto pesa adesso"),
         .run = [](const CommandLine &options) {
             StartupPlaces places = startupPlaces(options.places);
             // Scripts read the same names whatever the user's language: the entries' own.
             if (options.json)
                 places.session.messagesLocale.clear();
             return startupCommand({.json = options.json,
                                    .platform = options.platform,
                                    .toolRoot = options.toolRoot,
                                    .places = places});
         }},
        {.name = QStringLiteral("cleanup"),
         .description = QT_TRANSLATE_NOOP("CommandLine", "cosa posso cancellare: i candidati alla pulizia con le dimensioni reali"),
         .run = [](const CommandLine &options) {
             // A replayed machine's home lies under its tool root, beside the tools that list its
             // data.
             return cleanupCommand({.json = options.json,
                                    .platform = options.platform,
                                    .toolRoot = options.toolRoot,
                                    .catalog = options.catalog,
                                    .places = replayedPlaces(options.places, options.toolRoot)});
         }},
        {.name = QStringLiteral("metrics"),
         .description = QT_TRANSLATE_NOOP("CommandLine", "una lettura nel formato di testo di Prometheus"),
         .run = [](const CommandLine &options) {
             return metricsCommand({.json = options.json,
                                    .platform = options.platform,
                                    .toolRoot = options.toolRoot,
                                    .places = options.places,
                                    .historyFile = options.historyFile});
         }},
        {.name = QStringLiteral("start-at-login"),
         .description = QT_TRANSLATE_NOOP("CommandLine", "se parte all'accesso; on o off lo accende o lo spegne"),
         .arguments = {QStringLiteral("on"), QStringLiteral("off")},
         .run = [](const CommandLine &options) {
             return startAtLoginCommand(systemLoginItem(), options.argument, options.json);
         }},
    };
    return table;
}

const Subcommand *findSubcommand(const QString &name)
{
    for (const Subcommand &subcommand : subcommands()) {
        if (subcommand.name == name)
            return &subcommand;
    }
    return nullptr;
}

namespace {

// The command line's own texts, in the translation's context "CommandLine".
struct CommandLineText
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

QString subcommandList()
{
    QString list;
    for (const Subcommand &subcommand : subcommands()) {
        QString name = subcommand.name;
        if (!subcommand.arguments.isEmpty())
            name += QStringLiteral(" [") + subcommand.arguments.join(u'|') + u']';
        list += QStringLiteral("\n  ") + name.leftJustified(24) + QCoreApplication::translate("CommandLine", subcommand.description);
    }
    return list;
}

// "on o off"; "a, b o c".
QString alternatives(const QStringList &values)
{
    if (values.size() < 2)
        return values.join(QString());
    return CommandLineText::tr("%1 o %2").arg(values.first(values.size() - 1).join(QStringLiteral(", ")), values.last());
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine options;
    QCommandLineParser parser;
    parser.setApplicationDescription(CommandLineText::tr("Zoradoza: perché è lento?\n\nComandi senza finestra:") + subcommandList());
    const QCommandLineOption json(QStringLiteral("json"), CommandLineText::tr("Scrive il risultato di un comando in JSON."));
    const QCommandLineOption platform(QStringLiteral("platform"),
                                      CommandLineText::tr("Legge la macchina come macos (gli strumenti di sistema) o linux (/proc)."),
                                      QStringLiteral("macos|linux"));
    const QCommandLineOption toolRoot(QStringLiteral("tool-root"),
                                      CommandLineText::tr("Avvia gli strumenti di sistema da DIR (/bin/ps diventa DIR/bin/ps)."),
                                      QStringLiteral("DIR"));
    const QCommandLineOption catalog(QStringLiteral("catalog"),
                                     CommandLineText::tr("Con cleanup: usa il catalogo FILE invece di quello della piattaforma."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption hidden(QStringLiteral("hidden"), CommandLineText::tr("Parte con la finestra nascosta."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        CommandLineText::tr("Salva l'immagine della finestra in FILE ed esce."), QStringLiteral("FILE"));
    const QCommandLineOption readings(QStringLiteral("readings"),
                                      CommandLineText::tr("Letture da attendere prima dell'immagine (5)."), QStringLiteral("N"));
    constexpr Tab lastTab = Tab(tabCount - 1);
    const QCommandLineOption tab(QStringLiteral("tab"),
                                 CommandLineText::tr("Apre la finestra sulla scheda N, da 0 (%1) a %2 (%3).")
                                     .arg(tabLabel(Tab::overview), QString::number(int(lastTab)), tabLabel(lastTab)),
                                 QStringLiteral("N"));
    const QCommandLineOption metricsDir(
        QStringLiteral("metrics-dir"),
        CommandLineText::tr("Riscrive DIR/zoradoza.prom dopo ogni lettura, per il textfile collector di node_exporter."),
        QStringLiteral("DIR"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, CommandLineText::tr("Mostra questo aiuto."));
    parser.addOptions({json, platform, toolRoot, catalog, hidden, screenshot, readings, tab, metricsDir, help});
    parser.addPositionalArgument(CommandLineText::tr("comando"), CommandLineText::tr("Un comando senza finestra."), CommandLineText::tr("[comando]"));
    // The usage line names the program as users call it, not by the path it was started from
    // (or, before the application object exists, by Qt's placeholder).
    const QString started = QCoreApplication::instance() ? QCoreApplication::arguments().constFirst()
                                                         : QStringLiteral("<executable_name>");
    options.usage = parser.helpText();
    if (const qsizetype at = options.usage.indexOf(started); !started.isEmpty() && at >= 0)
        options.usage.replace(at, started.size(), QStringLiteral("Zoradoza"));

    const auto fail = [&options](const QString &error) {
        options.error = error;
        return options;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        options.help = true;
        return options;
    }

    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty()) {
        options.subcommand = findSubcommand(positional[0]);
        if (!options.subcommand)
            return fail(CommandLineText::tr("comando sconosciuto: %1").arg(positional[0]));
    }
    const qsizetype allowed = options.subcommand && !options.subcommand->arguments.isEmpty() ? 2 : 1;
    if (positional.size() > allowed)
        return fail(CommandLineText::tr("argomento sconosciuto: %1").arg(positional[allowed]));
    if (positional.size() == 2) {
        if (!options.subcommand->arguments.contains(positional[1]))
            return fail(CommandLineText::tr("%1 vuole %2, non %3")
                            .arg(options.subcommand->name, alternatives(options.subcommand->arguments), positional[1]));
        options.argument = positional[1];
    }

    options.json = parser.isSet(json);
    if (parser.isSet(platform)) {
        const QString name = parser.value(platform);
        if (name == u"macos")
            options.platform = Platform::Mac;
        else if (name == u"linux")
            options.platform = Platform::Linux;
        else
            return fail(CommandLineText::tr("--platform vuole macos o linux, non %1").arg(name));
    }
    options.toolRoot = parser.value(toolRoot);
    options.catalog = parser.value(catalog);
    options.hidden = parser.isSet(hidden);
    options.screenshot = parser.value(screenshot);
    options.metricsDir = parser.value(metricsDir);
    if (parser.isSet(readings)) {
        bool ok = false;
        options.screenshotReadings = parser.value(readings).toInt(&ok);
        if (!ok || options.screenshotReadings < 1)
            return fail(CommandLineText::tr("--readings vuole un numero da 1 in su, non %1").arg(parser.value(readings)));
    }
    if (parser.isSet(tab)) {
        bool ok = false;
        options.tab = parser.value(tab).toInt(&ok);
        if (!ok || options.tab < 0 || options.tab >= tabCount)
            return fail(CommandLineText::tr("--tab vuole un numero da 0 a %1, non %2")
                            .arg(QString::number(int(lastTab)), parser.value(tab)));
    }
    if (parser.isSet(catalog) && (!options.subcommand || options.subcommand->name != u"cleanup"))
        return fail(CommandLineText::tr("--catalog vale solo con cleanup"));
    if (options.json && !options.subcommand)
        return fail(CommandLineText::tr("--json vale solo con un comando"));
    if (options.subcommand && (options.hidden || !options.screenshot.isEmpty() || parser.isSet(tab)))
        return fail(CommandLineText::tr("--hidden, --screenshot e --tab valgono solo per la finestra"));
    if (options.subcommand && parser.isSet(metricsDir))
        return fail(CommandLineText::tr("--metrics-dir vale solo per la finestra"));
    return options;
}

} // namespace zoradoza
