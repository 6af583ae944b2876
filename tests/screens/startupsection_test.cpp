#include "app/screens/dialogs.h"
#include "app/screens/elements.h"
#include "app/screens/startupsection.h"
#include "app/screens/theme.h"
#include "tests/screens/canned.h"
#include "tests/startup/fakes.h"
#include "tests/startup/printers.h"
#include "tests/support/async.h"
#include "tests/support/files.h"
#include "tests/support/tools.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

using test::writeFile;

const QString launchctl = QStringLiteral("/bin/launchctl");
const QString osascript = QStringLiteral("/usr/bin/osascript");

// A recorded Mac replayed through substitute tools: Docker's daemon at 2 GiB, a sync agent just
// under 1 GiB, a daemon launchd reports running whose process has ended, a disabled updater for
// all users and Zoom's daemon not running.
struct StartupScreen : ::testing::Test
{
    test::ToolRoot root;
    QTemporaryDir home;
    QWidget window;
    StartupSection *section = nullptr;
    QStringList revealed;
    int shown = 0; // lists put on screen

    void SetUp() override
    {
        root.add(QStringLiteral("/usr/bin/id"), QStringLiteral("501\n"));
        root.addScript(launchctl, QStringLiteral(
            "case \"$1 $2\" in\n"
            "'list ') printf 'PID\\tStatus\\tLabel\\n4242\\t0\\tcom.example.sync\\n' ;;\n"
            "'print system') printf '\\tservices = {\\n\\t\\t      152      -     com.docker.vmnetd\\n\\t\\t       88      -     com.example.gone\\n\\t}\\n' ;;\n"
            "'print-disabled system') printf '\\t\"com.logi.optionsplus.updater\" => disabled\\n' ;;\n"
            "esac\n"));
        root.add(QStringLiteral("/bin/ps"), QStringLiteral("  152     1  12.6   10:00 /Library/PrivilegedHelperTools/com.docker.vmnetd\n"
                                                           " 4242     1   3.2   05:00 /Applications/Sync.app/Contents/MacOS/Sync\n"));
        root.addScript(QStringLiteral("/usr/bin/plutil"), QStringLiteral("eval last=\\${$#}\ncat \"$last\"\n"));
        writeFile(home.path() + QStringLiteral("/Library/LaunchAgents/com.example.sync.plist"),
                  R"({"Label":"com.example.sync","Program":"/Applications/Sync.app/Contents/MacOS/Sync"})");
        writeFile(root.path() + QStringLiteral("/Library/LaunchAgents/com.logi.optionsplus.updater.plist"),
                  R"({"Label":"com.logi.optionsplus.updater","Program":"/Library/Application Support/Logi/updater"})");
        writeFile(root.path() + QStringLiteral("/Library/LaunchDaemons/com.docker.vmnetd.plist"),
                  R"({"Label":"com.docker.vmnetd","Program":"/Library/PrivilegedHelperTools/com.docker.vmnetd"})");
        writeFile(root.path() + QStringLiteral("/Library/LaunchDaemons/com.example.gone.plist"), R"({"Label":"com.example.gone"})");
        writeFile(root.path() + QStringLiteral("/Library/LaunchDaemons/us.zoom.ZoomDaemon.plist"),
                  R"({"Label":"us.zoom.ZoomDaemon","Program":"/Library/PrivilegedHelperTools/us.zoom.ZoomDaemon"})");
        window.resize(560, 640);
        window.show();
    }

    StartupEnv env()
    {
        return {.runner = Runner(root.path()), .home = home.path(), .platform = Platform::Mac,
                .memory = std::make_shared<test::FakeSampler>(MemMap{{152, 2147483648}, {4242, 1073741823}})};
    }

    void open()
    {
        section = new StartupSection(env(), &window, [this](const QString &path) -> QCoro::Task<bool> {
            revealed.append(path);
            co_return true;
        });
        QObject::connect(section, &StartupSection::loaded, &window, [this] { ++shown; });
        section->setGeometry(20, 20, 520, 600);
        section->show();
        ASSERT_TRUE(test::waitUntil([this] { return section->items().has_value(); }));
    }

    StartupRow *row(const QString &label) const
    {
        for (StartupRow *row : section->rows()) {
            if (row->item().label == label)
                return row;
        }
        return nullptr;
    }

    ConfirmDialog *dialog()
    {
        ConfirmDialog *found = nullptr;
        test::waitUntil([&] {
            found = window.findChild<ConfirmDialog *>();
            return found && found->isVisible();
        });
        return found;
    }

    // How many times the list has been read: each load runs `ps` once. (The launchctl listings of
    // one load run at the same time, so their recorded arguments may interleave.)
    qsizetype loads() const { return root.calls(QStringLiteral("/bin/ps")).size(); }
};

TEST_F(StartupScreen, ListsRowsWithCountDotsUsageAndTexts)
{
    open();
    test::savePng(&window, QStringLiteral("startup_list"));
    EXPECT_EQ(section->count()->text(), QStringLiteral("3 attive su 5"));
    EXPECT_TRUE(section->count()->isVisible());
    EXPECT_FALSE(section->loading()->isVisible());

    struct Expected
    {
        QString label;
        QString name;
        QString detail;
        std::optional<QString> usage;
        bool green;
        QString button;
    };
    const QList<Expected> expected{
        {QStringLiteral("com.docker.vmnetd"), QStringLiteral("Vmnetd"), QStringLiteral("Docker · servizio di sistema"),
         QStringLiteral("2,0 GB  13%"), true, QStringLiteral("Disattiva")},
        {QStringLiteral("com.example.sync"), QStringLiteral("Sync"), QStringLiteral("Sync · agente (solo tu)"),
         QStringLiteral("1023 MB  3%"), true, QStringLiteral("Disattiva")},
        // launchd runs it, but its process is not in the table: nothing measured
        {QStringLiteral("com.example.gone"), QStringLiteral("Gone"), QStringLiteral("Example · servizio di sistema"),
         QStringLiteral("—"), true, QStringLiteral("Disattiva")},
    };
    const QList<StartupRow *> rows = section->rows();
    ASSERT_EQ(rows.size(), 5);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].label.toStdString());
        EXPECT_EQ(rows[i]->item().label, expected[i].label);
        EXPECT_EQ(rows[i]->name()->fullText(), expected[i].name);
        EXPECT_EQ(rows[i]->detail()->fullText(), expected[i].detail);
        ASSERT_NE(rows[i]->usage(), nullptr);
        EXPECT_EQ(rows[i]->usage()->text(), *expected[i].usage);
        EXPECT_EQ(rows[i]->dot()->color(), color::ok);
        EXPECT_EQ(rows[i]->switchButton()->text(), expected[i].button);
    }

    StartupRow *updater = row(QStringLiteral("com.logi.optionsplus.updater"));
    ASSERT_NE(updater, nullptr);
    EXPECT_EQ(updater->name()->fullText(), QStringLiteral("Optionsplus updater (aggiornamenti automatici)"));
    EXPECT_EQ(updater->name()->palette().color(QPalette::WindowText), color::secondary);
    EXPECT_EQ(updater->detail()->fullText(), QStringLiteral("Logitech · agente (tutti gli utenti) · disattivato"));
    EXPECT_EQ(updater->dot()->color(), color::divider);
    EXPECT_EQ(updater->usage(), nullptr);
    EXPECT_EQ(updater->switchButton()->text(), QStringLiteral("Riattiva"));
    EXPECT_EQ(row(QStringLiteral("us.zoom.ZoomDaemon"))->name()->palette().color(QPalette::WindowText), color::text);

    updater->revealButton()->click();
    EXPECT_EQ(revealed, QStringList{root.path() + QStringLiteral("/Library/LaunchAgents/com.logi.optionsplus.updater.plist")});
}

TEST_F(StartupScreen, LoadingShowsLeggoUntilTheListArrivesAndDropsALateOne)
{
    auto *gate = new QObject;
    StartupEnv desktop{.runner = Runner(root.path()), .home = home.path(), .platform = Platform::Linux,
                     .xdg = {.configHome = home.path() + QStringLiteral("/.config"), .configDirs = {home.path() + QStringLiteral("/etc/xdg")}},
                     .processes = std::make_shared<test::FakeTable>(QList<Proc>{}, gate)};
    QPointer<StartupSection> loading = new StartupSection(desktop, &window);
    loading->setGeometry(20, 20, 520, 600);
    loading->show();
    test::savePng(&window, QStringLiteral("startup_loading"));
    EXPECT_TRUE(loading->loading()->isVisible());
    EXPECT_EQ(loading->loading()->text(), QStringLiteral("leggo…"));
    EXPECT_FALSE(loading->count()->isVisible());
    EXPECT_TRUE(loading->rows().isEmpty());
    EXPECT_FALSE(loading->items().has_value());

    delete loading.data();
    delete gate; // the list arrives after the section is gone
    QCoreApplication::processEvents();
    EXPECT_TRUE(loading.isNull());
}

TEST_F(StartupScreen, ALinuxDesktopWithLongUnitDescriptionsKeepsItsButtonsInside)
{
    const QString config = home.path() + QStringLiteral("/.config");
    writeFile(config + QStringLiteral("/autostart/dropbox.desktop"), "[Desktop Entry]\nName=Dropbox\nExec=dropbox -i\nHidden=true\n");
    root.addScript(QStringLiteral("/usr/bin/systemctl"), QStringLiteral(
        "case \"$*\" in\n"
        "'list-unit-files'*) printf 'syncthing-resilio-bridge.service enabled enabled\\n' ;;\n"
        "'show'*) printf 'Id=syncthing-resilio-bridge.service\\nDescription=Syncthing and Resilio bridge - Open Source Continuous File "
        "Synchronization between every device you own\\nMainPID=77\\nUnitFileState=enabled\\n' ;;\n"
        "esac\n"));
    const StartupEnv desktop{.runner = Runner(root.path()), .home = home.path(), .platform = Platform::Linux,
                             .xdg = {.configHome = config, .configDirs = {home.path() + QStringLiteral("/etc/xdg")}},
                             .processes = std::make_shared<test::FakeTable>(QList<Proc>{
                                 {.pid = 77, .cpu = 1.2, .args = QStringLiteral("/usr/bin/bridge"), .mem = 1610612736}})};
    section = new StartupSection(desktop, &window, [](const QString &) -> QCoro::Task<bool> { co_return true; });
    section->setGeometry(20, 20, 520, 600);
    section->show();
    ASSERT_TRUE(test::waitUntil([this] { return section->items().has_value(); }));
    test::savePng(&window, QStringLiteral("startup_linux"));
    EXPECT_EQ(section->count()->text(), QStringLiteral("1 attive su 2"));
    for (StartupRow *row : section->rows())
        EXPECT_LE(row->switchButton()->geometry().right(), row->width()) << row->item().label.toStdString();
    ASSERT_NE(row(QStringLiteral("syncthing-resilio-bridge.service")), nullptr);
    EXPECT_EQ(row(QStringLiteral("syncthing-resilio-bridge.service"))->usage()->text(), QStringLiteral("1,5 GB  1%"));
    EXPECT_EQ(row(QStringLiteral("dropbox"))->detail()->fullText(), QStringLiteral("Dropbox · agente (solo tu) · disattivato"));
}

TEST_F(StartupScreen, AnEmptyListShowsZeroOfZeroNoRowsAndWhy)
{
    for (const QString &dir : {QStringLiteral("/Library/LaunchAgents"), QStringLiteral("/Library/LaunchDaemons")})
        QDir(root.path() + dir).removeRecursively();
    QDir(home.path() + QStringLiteral("/Library")).removeRecursively();
    open();
    test::savePng(&window, QStringLiteral("startup_empty"));
    EXPECT_EQ(section->count()->text(), QStringLiteral("0 attive su 0"));
    EXPECT_TRUE(section->rows().isEmpty());
    EXPECT_FALSE(section->loading()->isVisible());
    // It says why the list is empty.
    EXPECT_TRUE(section->empty()->isVisible());
    EXPECT_EQ(section->empty()->text(),
              QStringLiteral("Niente parte da solo: nessuna app o servizio si avvia all'accensione o quando accedi."));
}

TEST_F(StartupScreen, SwitchingADaemonAsksWithTheAdministratorSentenceAndReportsAFailure)
{
    open();
    root.addScript(osascript, QStringLiteral("echo 'User canceled. (-128)' >&2\nexit 1\n"));
    row(QStringLiteral("com.docker.vmnetd"))->switchButton()->click();
    ConfirmDialog *asked = dialog();
    ASSERT_NE(asked, nullptr);
    test::savePng(asked, QStringLiteral("startup_confirm_daemon"));
    EXPECT_EQ(asked->titleText()->text(), QStringLiteral("Disattivare Vmnetd?"));
    EXPECT_EQ(asked->bodyText()->text(),
              QStringLiteral("Si ferma ora e non partirà più all'accensione. Nessun file viene cancellato: puoi riattivarlo da qui "
                             "quando vuoi. macOS ti chiederà la password di amministratore."));
    EXPECT_EQ(asked->confirmButton()->text(), QStringLiteral("Disattiva"));
    asked->confirmButton()->click();

    ASSERT_TRUE(test::waitUntil([&] { return loads() == 2; }));
    ASSERT_TRUE(test::waitUntil([&] {
        auto *toast = window.findChild<Toast *>(QStringLiteral("toast"));
        return toast && toast->isVisible();
    }));
    EXPECT_EQ(window.findChild<Toast *>(QStringLiteral("toast"))->text(), QStringLiteral("Non è riuscito: User canceled. (-128)"));
    EXPECT_EQ(root.calls(osascript).size(), 1);
    test::savePng(&window, QStringLiteral("startup_toast"));
}

TEST_F(StartupScreen, QuestionsOfAnAgentAndOfAReenable)
{
    const StartupItem agent{.name = QStringLiteral("Sync"), .vendor = QStringLiteral("Sync")};
    const ToggleQuestion off = toggleQuestion(agent);
    EXPECT_EQ(off.title, QStringLiteral("Disattivare Sync?"));
    EXPECT_FALSE(off.body.contains(u"amministratore"));
    EXPECT_TRUE(off.body.endsWith(u"quando vuoi."));

    const StartupItem disabledDaemon{.name = QStringLiteral("ZoomDaemon"), .vendor = QStringLiteral("Zoom"),
                                     .kind = StartupKind::daemon, .disabled = true};
    const ToggleQuestion on = toggleQuestion(disabledDaemon);
    EXPECT_EQ(on.title, QStringLiteral("Riattivare ZoomDaemon?"));
    // Switching a daemon on goes through the same administrator prompt as switching it off.
    EXPECT_EQ(on.body, QStringLiteral("Zoom tornerà ad avviarsi da solo. macOS ti chiederà la password di amministratore."));
    EXPECT_EQ(on.confirm, QStringLiteral("Riattiva"));
}

// What each kind of item really does when switched: an autostart entry is not stopped or started
// now; a systemd unit of the system asks through the system's own prompt, never "macOS".
TEST_F(StartupScreen, TheQuestionSaysWhatReallyHappensForEachKind)
{
    struct Case
    {
        StartupItem item;
        QString body;
    };
    const QString stops = QStringLiteral("Si ferma ora e non partirà più all'accensione. Nessun file viene cancellato: puoi riattivarlo "
                                         "da qui quando vuoi.");
    const Case cases[] = {
        {{.vendor = QStringLiteral("Dropbox"), .source = StartupSource::autostart},
         QStringLiteral("Non partirà più quando accedi; se è aperto adesso, resta aperto finché non lo chiudi. Nessun file viene "
                        "cancellato: puoi riattivarlo da qui quando vuoi.")},
        {{.vendor = QStringLiteral("Dropbox"), .disabled = true, .source = StartupSource::autostart},
         QStringLiteral("Dropbox tornerà ad avviarsi da solo. Partirà al prossimo accesso, non adesso.")},
        // An autostart entry for every user is still switched in the user's own folder.
        {{.vendor = QStringLiteral("Slack"), .allUsers = true, .source = StartupSource::autostart},
         QStringLiteral("Non partirà più quando accedi; se è aperto adesso, resta aperto finché non lo chiudi. Nessun file viene "
                        "cancellato: puoi riattivarlo da qui quando vuoi.")},
        {{.vendor = QStringLiteral("Syncthing"), .source = StartupSource::systemd}, stops},
        {{.vendor = QStringLiteral("Docker"), .kind = StartupKind::daemon, .source = StartupSource::systemd},
         stops + QStringLiteral(" Il sistema ti chiederà la password di amministratore.")},
        {{.vendor = QStringLiteral("Docker"), .kind = StartupKind::daemon, .disabled = true, .source = StartupSource::systemd},
         QStringLiteral("Docker tornerà ad avviarsi da solo. Il sistema ti chiederà la password di amministratore.")},
        {{.vendor = QStringLiteral("Docker"), .kind = StartupKind::daemon, .source = StartupSource::launchd},
         stops + QStringLiteral(" macOS ti chiederà la password di amministratore.")},
        {{.vendor = QStringLiteral("Redis"), .source = StartupSource::launchd}, stops},
    };
    for (const Case &row : cases)
        EXPECT_EQ(toggleQuestion(row.item).body, row.body) << testing::PrintToString(row.item);
}

TEST_F(StartupScreen, AReplaySaysItsSwitchesStayInsideIt)
{
    open();
    ASSERT_NE(section->replayNote(), nullptr);
    EXPECT_TRUE(section->replayNote()->isVisible());
    EXPECT_EQ(section->replayNote()->text(), QStringLiteral("Replica di una macchina registrata: Disattiva e Riattiva agiscono solo "
                                                            "dentro %1, mai su questo %2.")
                                                 .arg(root.path(), QStringLiteral("Mac")));

    StartupEnv here = env();
    here.runner = Runner();
    here.memory.reset();
    const StartupSection local(here, &window, [](const QString &) -> QCoro::Task<bool> { co_return true; });
    EXPECT_EQ(local.replayNote(), nullptr);
}

TEST_F(StartupScreen, CancellingRunsNothingAndDoesNotReload)
{
    open();
    root.add(osascript, {});
    row(QStringLiteral("com.example.sync"))->switchButton()->click();
    ConfirmDialog *asked = dialog();
    ASSERT_NE(asked, nullptr);
    asked->cancelButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return !window.findChild<ConfirmDialog *>(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(loads(), 1);
    EXPECT_EQ(root.calls(launchctl).size(), 4);
    EXPECT_TRUE(root.calls(osascript).isEmpty());

    // Leaving the tab and coming back shows the same list without reading it again.
    section->hide();
    section->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(loads(), 1);
}

TEST_F(StartupScreen, ASuccessfulSwitchSaysItStartedThenThatItEndedAndKeepsTheRowInPlace)
{
    open();
    const QStringList before = [this] {
        QStringList labels;
        for (const StartupRow *row : section->rows())
            labels.append(row->item().label);
        return labels;
    }();
    ASSERT_EQ(before.indexOf(QStringLiteral("com.example.sync")), 1);
    const QString name = row(QStringLiteral("com.example.sync"))->item().name;
    // The switch waits for the test's go-ahead, so its first message can be seen. Meanwhile
    // nothing runs any more, which orders the list anew.
    const QString go = root.path() + QStringLiteral("/go");
    root.addScript(launchctl, QStringLiteral(
        "case \"$1 $2\" in\n"
        "'list ') printf 'PID\\tStatus\\tLabel\\n' ;;\n"
        "'print system') printf '\\tservices = {\\n\\t}\\n' ;;\n"
        "'bootout '*) while [ ! -e '%1' ]; do sleep 0.05; done ;;\n"
        "esac\n").arg(go));
    row(QStringLiteral("com.example.sync"))->switchButton()->click();
    ConfirmDialog *asked = dialog();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->bodyText()->text(), QStringLiteral("Si ferma ora e non partirà più all'accensione. Nessun file viene "
                                                        "cancellato: puoi riattivarlo da qui quando vuoi."));
    asked->confirmButton()->click();
    const auto toastText = [this] {
        const auto *toast = window.findChild<Toast *>(QStringLiteral("toast"));
        return toast && toast->isVisible() ? toast->text() : QString();
    };
    EXPECT_TRUE(test::waitUntil([&] { return toastText() == QStringLiteral("Disattivo %1…").arg(name); }))
        << toastText().toStdString();
    writeFile(go);
    ASSERT_TRUE(test::waitUntil([&] { return loads() == 2 && shown == 2; }));
    EXPECT_EQ(toastText(), QStringLiteral("%1 disattivato: non partirà più da solo.").arg(name));
    const QList<QStringList> calls = root.calls(launchctl);
    EXPECT_TRUE(calls.contains(QStringList{QStringLiteral("bootout"), QStringLiteral("gui/501/com.example.sync")}));
    EXPECT_TRUE(calls.contains(QStringList{QStringLiteral("disable"), QStringLiteral("gui/501/com.example.sync")}));
    // The row the user switched is where it was; the next reading of the tab orders the list.
    QStringList after;
    for (const StartupRow *row : section->rows())
        after.append(row->item().label);
    EXPECT_EQ(after, before);
    test::savePng(&window, QStringLiteral("startup_switched"));
    test::await(section->load());
    after.clear();
    for (const StartupRow *row : section->rows())
        after.append(row->item().label);
    EXPECT_NE(after, before);
}

} // namespace
} // namespace zoradoza
