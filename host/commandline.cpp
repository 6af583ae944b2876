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

#include <limits>
#include <optional>

namespace zoradoza {

namespace {

// `command`'s options with the ones every subcommand takes from the command line.
template<typename Options>
Options withCommonOptions(Options command, const CommandLine &options)
{
    command.json = options.json;
    command.platform = options.platform;
    command.toolRoot = options.toolRoot;
    return command;
}

} // namespace

const QList<Subcommand> &subcommands()
{
    static const QList<Subcommand> table = {
        {.name = QStringLiteral("report"),
         .description = QT_TRANSLATE_NOOP("CommandLine", "la diagnosi di questa macchina: verdetto, app e problemi"),
         .run = reportCommand},
        {.name = QStringLiteral("disk"),
         .description = QT_TRANSLATE_NOOP("CommandLine", "il disco: cartelle che crescono, previsione, dati di sistema"),
         .run = [](const CommandLine &options) {
             return diskCommand(
                 withCommonOptions(DiskCommandOptions{.places = {.user = options.places}, .historyFile = options.historyFile},
                                   options));
         }},
        {.name = QStringLiteral("startup"),
         .description = QT_TRANSLATE_NOOP("CommandLine", "cosa parte da solo all'accensione e quanto pesa adesso"),
         .run = [](const CommandLine &options) {
             StartupPlaces places = startupPlaces(options.places);
             // Scripts read the same names whatever the user's language: the entries' own.
             if (options.json)
                 places.session.messagesLocale.clear();
             return startupCommand(withCommonOptions(StartupCommandOptions{.places = places}, options));
         }},
        {.name = QStringLiteral("cleanup"),
         .description = QT_TRANSLATE_NOOP("CommandLine", "cosa posso cancellare: i candidati alla pulizia con le dimensioni reali"),
         .run = [](const CommandLine &options) {
             // A replayed machine's home lies under its tool root, beside the tools that list its
             // data.
             return cleanupCommand(withCommonOptions(
                 CleanupCommandOptions{.catalog = options.catalog, .places = replayedPlaces(options.places, options.toolRoot)},
                 options));
         }},
        {.name = QStringLiteral("metrics"),
         .description = QT_TRANSLATE_NOOP("CommandLine", "una lettura nel formato di testo di Prometheus"),
         .run = [](const CommandLine &options) {
             return metricsCommand(
                 withCommonOptions(MetricsCommandOptions{.places = options.places, .historyFile = options.historyFile}, options));
         }},
        {.name = QStringLiteral("start-at-login"),
         .description = QT_TRANSLATE_NOOP("CommandLine", "se parte all'accesso; on o off lo accende o lo spegne"),
         .arguments = {QStringLiteral("on"), QStringLiteral("off")},
         .run = [](const CommandLine &options) {
             return startAtLoginCommand(systemLoginItem(options.hostPlaces), options.argument, options.json);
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

// The options the command line knows, with their help texts.
struct Switches
{
    QCommandLineOption json;
    QCommandLineOption platform;
    QCommandLineOption toolRoot;
    QCommandLineOption catalog;
    QCommandLineOption hidden;
    QCommandLineOption screenshot;
    QCommandLineOption readings;
    QCommandLineOption tab;
    QCommandLineOption metricsDir;
    QCommandLineOption help;
};

constexpr Tab lastTab = Tab(tabCount - 1);

Switches switches()
{
    return {
        .json = QCommandLineOption(QStringLiteral("json"), CommandLineText::tr("Scrive il risultato di un comando in JSON.")),
        .platform = QCommandLineOption(QStringLiteral("platform"),
                                       CommandLineText::tr("Legge la macchina come macos (gli strumenti di sistema) o linux (/proc)."),
                                       QStringLiteral("macos|linux")),
        .toolRoot = QCommandLineOption(QStringLiteral("tool-root"),
                                       CommandLineText::tr("Avvia gli strumenti di sistema da DIR (/bin/ps diventa DIR/bin/ps)."),
                                       QStringLiteral("DIR")),
        .catalog = QCommandLineOption(QStringLiteral("catalog"),
                                      CommandLineText::tr("Con cleanup: usa il catalogo FILE invece di quello della piattaforma."),
                                      QStringLiteral("FILE")),
        .hidden = QCommandLineOption(QStringLiteral("hidden"), CommandLineText::tr("Parte con la finestra nascosta.")),
        .screenshot = QCommandLineOption(QStringLiteral("screenshot"),
                                         CommandLineText::tr("Salva l'immagine della finestra in FILE ed esce."), QStringLiteral("FILE")),
        .readings = QCommandLineOption(QStringLiteral("readings"),
                                       CommandLineText::tr("Letture da attendere prima dell'immagine (5)."), QStringLiteral("N")),
        .tab = QCommandLineOption(QStringLiteral("tab"),
                                  CommandLineText::tr("Apre la finestra sulla scheda N, da 0 (%1) a %2 (%3).")
                                      .arg(tabLabel(Tab::overview), QString::number(int(lastTab)), tabLabel(lastTab)),
                                  QStringLiteral("N")),
        .metricsDir = QCommandLineOption(
            QStringLiteral("metrics-dir"),
            CommandLineText::tr("Riscrive DIR/zoradoza.prom dopo ogni lettura, per il textfile collector di node_exporter."),
            QStringLiteral("DIR")),
        .help = QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, CommandLineText::tr("Mostra questo aiuto.")),
    };
}

// The help text, naming the program as users call it, not by the path it was started from
// (or, before the application object exists, by Qt's placeholder).
QString usageOf(const QCommandLineParser &parser)
{
    const QString started = QCoreApplication::instance() ? QCoreApplication::arguments().constFirst()
                                                         : QStringLiteral("<executable_name>");
    QString usage = parser.helpText();
    if (const qsizetype at = usage.indexOf(started); !started.isEmpty() && at >= 0)
        usage.replace(at, started.size(), QStringLiteral("Zoradoza"));
    return usage;
}

// The subcommand and its argument; what is wrong with them, if anything.
std::optional<QString> readSubcommand(const QStringList &positional, CommandLine &options)
{
    if (!positional.isEmpty()) {
        options.subcommand = findSubcommand(positional[0]);
        if (!options.subcommand)
            return CommandLineText::tr("comando sconosciuto: %1").arg(positional[0]);
    }
    const qsizetype allowed = options.subcommand && !options.subcommand->arguments.isEmpty() ? 2 : 1;
    if (positional.size() > allowed)
        return CommandLineText::tr("argomento sconosciuto: %1").arg(positional[allowed]);
    if (positional.size() == 2) {
        if (!options.subcommand->arguments.contains(positional[1]))
            return CommandLineText::tr("%1 vuole %2, non %3")
                .arg(options.subcommand->name, alternatives(options.subcommand->arguments), positional[1]);
        options.argument = positional[1];
    }
    return std::nullopt;
}

// The value of a numeric option, when it is a whole number from `least` to `most`.
std::optional<int> numberIn(const QString &text, int least, int most)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < least || number > most)
        return std::nullopt;
    return number;
}

// The options' values; what is wrong with one, if anything.
std::optional<QString> readValues(const QCommandLineParser &parser, const Switches &is, CommandLine &options)
{
    options.json = parser.isSet(is.json);
    if (parser.isSet(is.platform)) {
        const QString name = parser.value(is.platform);
        if (name == u"macos")
            options.platform = Platform::Mac;
        else if (name == u"linux")
            options.platform = Platform::Linux;
        else
            return CommandLineText::tr("--platform vuole macos o linux, non %1").arg(name);
    }
    options.toolRoot = parser.value(is.toolRoot);
    options.catalog = parser.value(is.catalog);
    options.hidden = parser.isSet(is.hidden);
    options.screenshot = parser.value(is.screenshot);
    options.metricsDir = parser.value(is.metricsDir);
    if (parser.isSet(is.readings)) {
        const std::optional<int> readings = numberIn(parser.value(is.readings), 1, std::numeric_limits<int>::max());
        if (!readings)
            return CommandLineText::tr("--readings vuole un numero da 1 in su, non %1").arg(parser.value(is.readings));
        options.screenshotReadings = *readings;
    }
    if (parser.isSet(is.tab)) {
        const std::optional<int> tab = numberIn(parser.value(is.tab), 0, int(lastTab));
        if (!tab)
            return CommandLineText::tr("--tab vuole un numero da 0 a %1, non %2")
                .arg(QString::number(int(lastTab)), parser.value(is.tab));
        options.tab = *tab;
    }
    return std::nullopt;
}

// An option given where it does nothing: with a subcommand that does not take it, or with the
// window.
std::optional<QString> misplaced(const QCommandLineParser &parser, const Switches &is, const CommandLine &options)
{
    if (parser.isSet(is.catalog) && (!options.subcommand || options.subcommand->name != u"cleanup"))
        return CommandLineText::tr("--catalog vale solo con cleanup");
    if (options.json && !options.subcommand)
        return CommandLineText::tr("--json vale solo con un comando");
    if (options.subcommand && (options.hidden || !options.screenshot.isEmpty() || parser.isSet(is.tab)))
        return CommandLineText::tr("--hidden, --screenshot e --tab valgono solo per la finestra");
    if (options.subcommand && parser.isSet(is.metricsDir))
        return CommandLineText::tr("--metrics-dir vale solo per la finestra");
    return std::nullopt;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine options;
    QCommandLineParser parser;
    parser.setApplicationDescription(CommandLineText::tr("Zoradoza: perché è lento?\n\nComandi senza finestra:") + subcommandList());
    const Switches is = switches();
    parser.addOptions({is.json, is.platform, is.toolRoot, is.catalog, is.hidden, is.screenshot, is.readings, is.tab,
                       is.metricsDir, is.help});
    parser.addPositionalArgument(CommandLineText::tr("comando"), CommandLineText::tr("Un comando senza finestra."), CommandLineText::tr("[comando]"));
    options.usage = usageOf(parser);

    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    if (parser.isSet(is.help)) {
        options.help = true;
        return options;
    }
    std::optional<QString> error = readSubcommand(parser.positionalArguments(), options);
    if (!error)
        error = readValues(parser, is, options);
    if (!error)
        error = misplaced(parser, is, options);
    options.error = error.value_or(QString());
    return options;
}

} // namespace zoradoza
