#include "app/platform/language.h"
#include "app/screens/cleanupsection.h"
#include "app/screens/disktab.h"
#include "app/screens/elements.h"
#include "app/screens/homescreen.h"
#include "app/screens/startupsection.h"
#include "app/screens/sysdatasection.h"
#include "app/screens/tabs.h"
#include "app/screens/theme.h"
#include "app/startup/sources.h"
#include "host/gui.h"
#include "host/startupcommand.h"
#include "tests/host/program.h"
#include "tests/support/async.h"
#include "tests/support/files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace zoradoza {
namespace {

using test::Outcome;
using test::runProgram;

using test::busyMac;

// Words only Italian uses: one of them in an English screen or output is a text that skipped
// translation. Product names, paths and loanwords both languages share ("cache", "build",
// "container", "swap") are left out.
const QStringList italianWords = {
    u"di"_qs,        u"del"_qs,       u"della"_qs,     u"delle"_qs,     u"dei"_qs,         u"che"_qs,       u"non"_qs,
    u"il"_qs,        u"gli"_qs,       u"per"_qs,       u"con"_qs,       u"nel"_qs,         u"nella"_qs,     u"una"_qs,
    u"è"_qs,         u"più"_qs,       u"perché"_qs,    u"già"_qs,       u"liberi"_qs,      u"reali"_qs,     u"cestino"_qs,
    u"cartella"_qs,  u"cartelle"_qs,  u"processi"_qs,  u"attive"_qs,    u"disattivato"_qs, u"agente"_qs,    u"servizio"_qs,
    u"sconosciuto"_qs, u"vuole"_qs,   u"catalogo"_qs,  u"riesco"_qs,    u"totale"_qs,      u"memoria"_qs,   u"acceso"_qs,
    u"avviato"_qs,   u"porte"_qs,     u"aggiornamenti"_qs, u"automatici"_qs, u"nessun"_qs, u"nessuna"_qs,   u"niente"_qs,
    u"misuro"_qs,    u"rigenera"_qs,  u"riscarica"_qs, u"scansione"_qs, u"giorni"_qs,      u"ore"_qs,       u"minuti"_qs,
    u"questo"_qs,    u"questa"_qs,    u"quando"_qs,    u"dati"_qs,      u"sistema"_qs,     u"utenti"_qs,    u"spazio"_qs,
    u"disco"_qs,     u"comando"_qs,   u"finestra"_qs,  u"riuscito"_qs,  u"riuscita"_qs,    u"vale"_qs,      u"numero"_qs,
    u"macchina"_qs,  u"pesano"_qs,    u"controllare"_qs, u"crescono"_qs, u"previsione"_qs, u"chiudi"_qs,    u"mostra"_qs,
    u"apri"_qs,      u"pausa"_qs,     u"replica"_qs,   u"registrata"_qs, u"dimenticato"_qs, u"sviluppo"_qs,  u"oppure"_qs,
};

// Words only English uses, for the same check of the Italian screens and output.
const QStringList englishWords = {
    u"the"_qs,     u"and"_qs,      u"of"_qs,      u"with"_qs,     u"free"_qs,   u"freed"_qs,    u"not"_qs,     u"running"_qs,
    u"disabled"_qs, u"total"_qs,   u"real"_qs,    u"memory"_qs,   u"trash"_qs,  u"unknown"_qs,  u"takes"_qs,   u"agent"_qs,
    u"service"_qs, u"files"_qs,    u"folder"_qs,  u"folders"_qs,  u"nothing"_qs, u"heaviest"_qs, u"days"_qs,   u"hours"_qs,
    u"minutes"_qs, u"automatic"_qs, u"updates"_qs, u"your"_qs,    u"you"_qs,    u"this"_qs,     u"from"_qs,    u"again"_qs,
    u"close"_qs,   u"show"_qs,     u"open"_qs,    u"replay"_qs,   u"recorded"_qs, u"while"_qs,
};

// The words of `list` that `text` holds, as whole words in any case.
QStringList wordsOf(const QStringList &list, const QString &text)
{
    QStringList found;
    for (const QString &word : list) {
        const QRegularExpression whole(u"(?<![\\p{L}\\p{N}_'’])"_qs + QRegularExpression::escape(word) + u"(?![\\p{L}\\p{N}_])"_qs,
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        if (whole.match(text).hasMatch())
            found.append(word);
    }
    return found;
}

// The lines of `texts` that hold a word of `list`, each with the words found. Paths are no
// language's words ("~/.Trash" is a Mac's folder in any language), so they are left out.
QStringList offending(const QStringList &list, const QStringList &texts)
{
    static const QRegularExpression path(u"\\S*/\\S*"_qs);
    QStringList lines;
    for (const QString &text : texts) {
        const QStringList found = wordsOf(list, QString(text).remove(path));
        if (!found.isEmpty())
            lines.append(u"[" + found.join(u", ") + u"] " + text);
    }
    return lines;
}

// --- the commands, as a user runs them ----------------------------------------------------------

struct SpokenLocale
{
    const char *name;
    Language language; // what the program should speak
};

const SpokenLocale locales[] = {
    {"en_US.UTF-8", Language::English},
    {"de_DE.UTF-8", Language::English},
    {"it_IT.UTF-8", Language::Italian},
};

// A home with something to list in each section: caches, a Trash, an autostart entry.
struct Home
{
    QTemporaryDir dir;

    QString path() const { return dir.filePath(QStringLiteral("home")); }

    Home()
    {
        const QString home = path();
        test::writeBytes(home + QStringLiteral("/.npm/_cacache/index"), 300000);
        test::writeBytes(home + QStringLiteral("/.cache/pip/wheels/w"), 200000);
        test::writeBytes(home + QStringLiteral("/.local/share/Trash/files/old.txt"), 100000);
        test::writeBytes(home + QStringLiteral("/.Trash/old.txt"), 100000);
        test::writeFile(home + QStringLiteral("/.config/autostart/notes.desktop"),
                        "[Desktop Entry]\nName=Notes\nName[it]=Appunti\nName[de]=Notizen\nExec=/opt/notes/notes\n");
    }
};

Outcome runIn(const QStringList &args, const SpokenLocale &locale, const QString &home)
{
    QProcessEnvironment environment = test::programEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(locale.name));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    environment.remove(QStringLiteral("XDG_CACHE_HOME"));
    return runProgram(args, environment);
}

void PrintTo(const SpokenLocale &locale, std::ostream *os)
{
    *os << locale.name;
}

class OneLanguageCommands : public ::testing::TestWithParam<SpokenLocale>
{
};

// Every command's text and every command-line error reads in the user's language alone: English
// for English and for any language the program does not speak, Italian for Italian.
TEST_P(OneLanguageCommands, EveryCommandAndErrorReadsInOneLanguage)
{
    const Home home;
    ASSERT_TRUE(home.dir.isValid());
    const QString badCatalog = home.dir.filePath(QStringLiteral("bad.json"));
    test::writeFile(badCatalog, R"({"items":[{"id":"a","name":"N","after":"A","mode":"trash","risk":"orange"}]})");
    const QStringList mac{QStringLiteral("--platform"), QStringLiteral("macos"), QStringLiteral("--tool-root"), busyMac};
    const QStringList linux{QStringLiteral("--platform"), QStringLiteral("linux")};
    const QList<QStringList> commands = {
        QStringList{QStringLiteral("report")} + mac,
        QStringList{QStringLiteral("disk")} + mac,
        QStringList{QStringLiteral("startup")} + mac,
        QStringList{QStringLiteral("cleanup")} + mac,
        QStringList{QStringLiteral("report")} + linux,
        QStringList{QStringLiteral("disk")} + linux,
        QStringList{QStringLiteral("startup")} + linux,
        QStringList{QStringLiteral("cleanup")} + linux,
        {QStringLiteral("start-at-login")},
        {QStringLiteral("--help")},
        // Errors, each one line on the error stream.
        {QStringLiteral("nonsense")},
        {QStringLiteral("report"), QStringLiteral("extra")},
        {QStringLiteral("start-at-login"), QStringLiteral("maybe")},
        {QStringLiteral("--platform"), QStringLiteral("windows")},
        {QStringLiteral("--tab"), QStringLiteral("9")},
        {QStringLiteral("--readings"), QStringLiteral("0")},
        {QStringLiteral("--json")},
        {QStringLiteral("--catalog"), badCatalog},
        {QStringLiteral("report"), QStringLiteral("--hidden")},
        {QStringLiteral("metrics"), QStringLiteral("--metrics-dir"), home.path()},
        {QStringLiteral("cleanup"), QStringLiteral("--catalog"), home.dir.filePath(QStringLiteral("missing.json"))},
        {QStringLiteral("cleanup"), QStringLiteral("--catalog"), badCatalog},
        {QStringLiteral("report"), QStringLiteral("--platform"), QStringLiteral("macos"), QStringLiteral("--tool-root"),
         home.dir.filePath(QStringLiteral("no-tools"))},
    };
    const SpokenLocale &locale = GetParam();
    const QStringList &foreign = locale.language == Language::English ? italianWords : englishWords;
    for (const QStringList &command : commands) {
        const Outcome outcome = runIn(command, locale, home.path());
        ASSERT_NE(outcome.status, -1) << command.join(u' ').toStdString();
        const QString said = QString::fromUtf8(outcome.out + outcome.err);
        EXPECT_FALSE(said.trimmed().isEmpty()) << command.join(u' ').toStdString();
        const QStringList wrong = offending(foreign, said.split(u'\n'));
        EXPECT_TRUE(wrong.isEmpty()) << command.join(u' ').toStdString() << "\n" << wrong.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, OneLanguageCommands, ::testing::ValuesIn(locales), [](const auto &info) {
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// --- the screens, drawn in this process ---------------------------------------------------------

// The program's language for the length of a test, as the program sets it at start: the default
// locale and, for English, the program's and Qt's translations.
class InLanguage
{
public:
    explicit InLanguage(Language language)
    {
        QLocale::setDefault(localeFor(language));
        if (language != Language::English)
            return;
        EXPECT_TRUE(m_program.load(QStringLiteral(":/i18n/zoradoza_en")));
        QCoreApplication::installTranslator(&m_program);
    }
    ~InLanguage()
    {
        QCoreApplication::removeTranslator(&m_program);
        QLocale::setDefault(localeFor(Language::Italian));
    }
    Q_DISABLE_COPY_MOVE(InLanguage)

private:
    QTranslator m_program;
};

// Every text of `root` a user can read or hear: labels, buttons, tooltips, accessible names and
// the entries of the menus its rows hold.
QStringList readableTexts(const QWidget *root)
{
    QStringList texts;
    const auto add = [&texts](const QString &text) {
        if (!text.trimmed().isEmpty())
            texts.append(text);
    };
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        if (const auto *menu = qobject_cast<const QMenu *>(widget)) {
            for (const QAction *action : menu->actions()) {
                if (action->isVisible()) {
                    add(action->text());
                    add(action->toolTip());
                }
            }
            continue;
        }
        const bool inMenu = qobject_cast<const QMenu *>(widget->parentWidget()) != nullptr;
        if (!inMenu && !widget->isVisibleTo(root))
            continue;
        if (const auto *elided = qobject_cast<const ElidedLabel *>(widget))
            add(elided->fullText());
        else if (const auto *label = qobject_cast<const QLabel *>(widget))
            add(label->text());
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            add(button->text());
        add(widget->toolTip());
        add(widget->accessibleName());
        add(widget->accessibleDescription());
    }
    return texts;
}

struct Machine
{
    const char *name;
    const char *picture; // how its pictures are named
    Platform platform;
    QString toolRoot; // empty: this machine, live
};

// The window over `machine` with every tab visited, once each tab has finished reading.
struct Window
{
    Home home;
    std::unique_ptr<HomeScreen> screen;

    explicit Window(const Machine &machine)
    {
        CommandLine options;
        options.platform = machine.platform;
        options.toolRoot = machine.toolRoot;
        options.places = Places::under(home.path(), machine.platform);
        options.historyFile = home.dir.filePath(QStringLiteral("history.json"));
        HomeState::Options state = windowOptions(options);
        state.checkForUpdate = []() -> QCoro::Task<std::optional<Update>> { co_return std::nullopt; };
        state.notify = [](const QString &, const QString &) {};
        state.refreshInterval = std::chrono::hours(1);
        // This machine's startup list in the prepared home, its names in the language's locale.
        if (machine.toolRoot.isEmpty()) {
            StartupPlaces places = startupPlaces(options.places);
            places.session.messagesLocale = QLocale().name() + QStringLiteral(".UTF-8");
            state.startup = startupEnv(machine.platform, state.runner, nullptr, places);
        }
        theme(*qApp);
        screen = std::make_unique<HomeScreen>(std::move(state));
        screen->resize(760, 1400);
        screen->show();
        for (int tab = 0; tab < tabCount; ++tab) {
            screen->state().selectTab(Tab(tab));
            test::await(screen->state().refresh());
            EXPECT_TRUE(test::waitUntil([this] { return ready(); }, 30000)) << machine.name << ": tab " << tab;
        }
    }

    // Nothing on the shown tab is still being read or measured.
    bool ready() const
    {
        const HomeState &state = screen->state();
        if (!state.reading() || screen->tabs()->sliding())
            return false;
        for (const Folder &folder : state.folders()) {
            if (folder.bytes < 0)
                return false;
        }
        if (const auto *disk = qobject_cast<const DiskTab *>(screen->body())) {
            for (const SystemDataSection *data : disk->findChildren<SystemDataSection *>()) {
                if (data->showsSnapshots() && !data->snapshots())
                    return false;
                for (const SysCategory &category : data->categories()) {
                    if (category.bytes < 0)
                        return false;
                }
            }
        }
        if (const auto *cleanup = qobject_cast<const CleanupSection *>(screen->section(Tab::cleanup)); cleanup && !cleanup->candidates())
            return false;
        if (const auto *startup = qobject_cast<const StartupSection *>(screen->section(Tab::startup)); startup && !startup->items())
            return false;
        return true;
    }

    // The texts of every tab, each tab shown in turn; its pictures, in the narrowest window and a
    // wide one, go to the test output as `name`-tabN-width.png, to look at.
    QStringList texts(const QString &name)
    {
        QStringList all;
        const QString folder = QStringLiteral(ZORADOZA_TEST_OUTPUT "/onelanguage");
        QDir().mkpath(folder);
        for (int tab = 0; tab < tabCount; ++tab) {
            screen->state().selectTab(Tab(tab));
            EXPECT_TRUE(test::waitUntil([this] { return ready(); }, 30000));
            all += readableTexts(screen.get());
            for (const int width : {460, 900}) {
                screen->resize(width, 1400);
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                screen->page()->grab().save(QStringLiteral("%1/%2-tab%3-%4.png").arg(folder, name).arg(tab).arg(width));
            }
        }
        return all;
    }
};

const Machine machines[] = {
    {"recorded Mac", "mac", Platform::Mac, busyMac},
    {"this machine", "linux", Platform::Linux, QString()},
};

// Every tab of the recorded Mac and of this machine reads in English alone, and in Italian alone.
TEST(OneLanguage, EveryTabReadsInOneLanguage)
{
    const struct
    {
        Language language;
        const QStringList &foreign; // words of the other language
        const char *picture;        // how the pictures are named
    } languages[] = {{Language::English, italianWords, "en"}, {Language::Italian, englishWords, "it"}};
    for (const auto &language : languages) {
        const InLanguage shown(language.language);
        for (const Machine &machine : machines) {
            Window window(machine);
            const QStringList wrong = offending(
                language.foreign, window.texts(QString::fromLatin1(machine.picture) + u'-' + QString::fromLatin1(language.picture)));
            EXPECT_TRUE(wrong.isEmpty()) << language.picture << ", " << machine.name << ":\n" << wrong.join(u'\n').toStdString();
        }
    }
}

} // namespace
} // namespace zoradoza
