#include "app/platform/error.h"
#include "app/screens/cleanupsection.h"
#include "app/screens/dialogs.h"
#include "app/screens/elements.h"
#include "app/screens/sections.h"
#include "app/screens/theme.h"
#include "tests/screens/canned.h"
#include "tests/support/async.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"
#include "tests/support/tools.h"

#include <QCheckBox>
#include <QCoro/QCoroSignal>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

using test::writeFile;

using cleanup::Candidate;
using cleanup::Mode;
using cleanup::Risk;
using cleanup::ScanResult;
using test::GiB;

// Hands the section whatever the test decides; `hold` keeps a scan waiting until `release`.
class FakeScan final : public QObject
{
    Q_OBJECT

public:
    std::function<QList<Candidate>()> answer = [] { return QList<Candidate>{}; };
    QStringList notes;
    qsizetype kinds = 0;
    bool hold = false;
    int calls = 0;

    QCoro::Task<ScanResult> run()
    {
        ++calls;
        if (hold)
            co_await qCoro(this, &FakeScan::released);
        co_return ScanResult{.candidates = answer(), .notes = notes, .kinds = kinds};
    }
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
};

Candidate candidate(Mode mode, Risk risk, const QString &label, qint64 size, QStringList paths = {})
{
    return {
        .entry = {.name = label, .after = QStringLiteral("Si rigenera da solo quando serve."), .mode = mode, .risk = risk},
        .label = label,
        .paths = std::move(paths),
        .identifier = mode == Mode::simruntime ? std::optional<QString>(QStringLiteral("7D1C0A42")) : std::nullopt,
        .sizeBytes = size,
    };
}

// The section in a window of the app's width, over a temporary home with a macOS Trash (the
// macOS way of cleaning runs everywhere) and a fake scan.
struct Section : ::testing::Test
{
    QTemporaryDir dir;
    QString home = dir.filePath(QStringLiteral("home"));
    test::ToolRoot tools;
    FakeScan scan;
    QStringList revealed;
    bool reveals = true; // what the file manager answers
    QList<QStringList> cleaned;
    std::unique_ptr<QWidget> window;
    QPointer<CleanupSection> section;

    Section() { QDir().mkpath(home + QStringLiteral("/.Trash")); }

    QString at(const QString &relative) const { return home + u'/' + relative; }

    CleanupSection &show()
    {
        window = std::make_unique<QWidget>();
        window->resize(560, 760);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(24, 24, 24, 24);
        CleanupSetup setup{
            .clean = {.places = Places::under(home, Platform::Mac), .runner = Runner(tools.path())},
            .scan = [this] { return scan.run(); },
            .reveal = [this](const QString &path) -> QCoro::Task<bool> {
                revealed.append(path);
                co_return reveals;
            },
            .cleaned = [this](const QStringList &paths) { cleaned.append(paths); },
        };
        section = new CleanupSection(std::move(setup), window.get());
        layout->addWidget(section);
        layout->addStretch();
        window->show();
        return *section;
    }

    // Shows the section with these candidates, the scan finished; like a scan, it records what
    // their paths lead to.
    CleanupSection &showListed(QList<Candidate> candidates)
    {
        scan.answer = [candidates, home = home] {
            QList<Candidate> found = candidates;
            for (Candidate &candidate : found) {
                for (const QString &path : std::as_const(candidate.paths))
                    candidate.seen.append(cleanup::recordChain(home, path).value_or(cleanup::IdChain{}));
            }
            return found;
        };
        CleanupSection &shown = show();
        EXPECT_TRUE(test::waitUntil([&] { return shown.candidates().has_value(); }));
        return shown;
    }

    template<typename T>
    T *child(const QString &name) const
    {
        return section->findChild<T *>(name);
    }
    QList<QWidget *> rows() const { return section->findChildren<QWidget *>(QStringLiteral("cleanupRow")); }
    QCheckBox *tick(int row) const { return rows().at(row)->findChild<QCheckBox *>(); }
    QString rowText(int row, const QString &name) const { return rows().at(row)->findChild<QLabel *>(name)->text(); }
    QPushButton *cleanButton() const { return child<QPushButton>(QStringLiteral("cleanupClean")); }
    QToolButton *refreshButton() const { return child<QToolButton>(QStringLiteral("cleanupRefresh")); }
    QLabel *total() const { return child<QLabel>(QStringLiteral("cleanupTotal")); }

    ConfirmDialog *dialog() const
    {
        ConfirmDialog *found = nullptr;
        test::waitUntil([&] {
            found = window->findChild<ConfirmDialog *>();
            return found && found->isVisible();
        });
        return found;
    }
    QString toast() const
    {
        const auto *shown = window->findChild<Toast *>();
        return shown && shown->isVisible() ? shown->text() : QString();
    }
};

const QList<Candidate> kMixed = {
    candidate(Mode::simruntime, Risk::yellow, QStringLiteral("Runtime del simulatore: iOS 16.4 (20E247)"), 7 * GiB),
    candidate(Mode::projects, Risk::green, QStringLiteral("node_modules · ~/Progetti/vecchio-sito-con-un-nome-molto-lungo-davvero"),
              GiB, {QStringLiteral("/Users/ada/Progetti/vecchio-sito/node_modules")}),
    candidate(Mode::report, Risk::red, QStringLiteral("Cestino"), GiB / 2 + GiB / 4, {QStringLiteral("/Users/ada/.Trash")}),
    candidate(Mode::docker, Risk::yellow, QStringLiteral("Docker: immagini, container fermi e cache"), GiB / 2),
};

TEST_F(Section, WhileScanningThereIsNoTotalNoCleanButtonAndNoRescan)
{
    scan.hold = true;
    show();

    EXPECT_FALSE(total()->isVisible());
    EXPECT_FALSE(refreshButton()->isEnabled());
    EXPECT_EQ(refreshButton()->toolTip(), QStringLiteral("Rianalizza"));
    EXPECT_FALSE(cleanButton()->isVisible());
    EXPECT_TRUE(rows().isEmpty());
    QStringList shown;
    for (const QLabel *label : section->findChildren<QLabel *>())
        if (label->isVisible())
            shown.append(label->text());
    EXPECT_TRUE(shown.contains(QStringLiteral("Misuro lo spazio reale…")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Cosa posso cancellare?")));
    EXPECT_TRUE(shown.contains(
        QStringLiteral("Spazio reale: blocchi allocati, hard link e cloni APFS contati una volta, dischi montati esclusi.")));
    test::savePng(window.get(), QStringLiteral("cleanup-scanning"));
    scan.release();
    EXPECT_TRUE(test::waitUntil([&] { return refreshButton()->isEnabled(); }));
}

TEST_F(Section, ListsCandidatesWithRiskSizeAndOnlyRealTotals)
{
    showListed(kMixed);

    // 7 + 1 + 0,5 GB: the reported Trash counts in no total.
    EXPECT_EQ(total()->text(), QStringLiteral("8,5 GB reali"));
    ASSERT_EQ(rows().size(), 4);
    const struct
    {
        QString risk;
        QString size;
        bool tickable;
        bool reveal;
    } expected[] = {
        {QStringLiteral("da valutare"), QStringLiteral("7,0 GB"), true, false},
        {QStringLiteral("si rigenera"), QStringLiteral("1,0 GB"), true, true},
        {QStringLiteral("dati tuoi · solo segnalato"), QStringLiteral("768 MB"), false, true},
        {QStringLiteral("da valutare"), QStringLiteral("512 MB"), true, false},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows()[i]->findChild<ElidedLabel *>()->fullText(), kMixed[i].label);
        EXPECT_EQ(rowText(i, QStringLiteral("cleanupRisk")), expected[i].risk);
        EXPECT_EQ(rowText(i, QStringLiteral("cleanupSize")), expected[i].size);
        EXPECT_EQ(tick(i)->isEnabled(), expected[i].tickable);
        auto *reveal = rows()[i]->findChild<QToolButton *>(QStringLiteral("cleanupReveal"));
        EXPECT_EQ(reveal != nullptr, expected[i].reveal);
        if (reveal) {
            EXPECT_EQ(reveal->toolTip(), QStringLiteral("Mostra nel Finder"));
        }
    }
    EXPECT_EQ(cleanButton()->text(), QStringLiteral("Scegli cosa pulire"));
    EXPECT_FALSE(cleanButton()->isEnabled());
    EXPECT_TRUE(refreshButton()->isEnabled());
    test::savePng(window.get(), QStringLiteral("cleanup-list"));

    rows()[1]->findChild<QToolButton *>(QStringLiteral("cleanupReveal"))->click();
    EXPECT_EQ(revealed, QStringList{QStringLiteral("/Users/ada/Progetti/vecchio-sito/node_modules")});
}

// A row shows apart what of its size is shared with files outside (emptying the Trash will not
// free it), and a candidate the scan could not examine whole says why and cannot be ticked; the
// header adds up the rows as they read.
TEST_F(Section, SharedSpaceAndRefusalsAreShownOnTheirRows)
{
    using test::MiB;
    Candidate linked = candidate(Mode::trash, Risk::green, QStringLiteral("Cache di pnpm"), 57 * MiB + MiB * 9 / 10,
                                 {QStringLiteral("/Users/ada/Library/pnpm")});
    linked.sharedBytes = 300 * MiB;
    Candidate closed = candidate(Mode::trash, Risk::green, QStringLiteral("Cache chiusa"), 7 * MiB + MiB * 9 / 10,
                                 {QStringLiteral("/Users/ada/Library/Caches/chiusa")});
    closed.refusal = QStringLiteral("non posso esaminare ~/Library/Caches/chiusa/dentro: Permission denied");
    showListed({linked, candidate(Mode::trash, Risk::green, QStringLiteral("Cache di npm"), 7 * MiB + MiB * 9 / 10,
                                  {QStringLiteral("/Users/ada/.npm")}),
                closed});

    EXPECT_EQ(total()->text(), QStringLiteral("64 MB reali")) << "57 MB and 7 MB as the rows read them";
    EXPECT_EQ(rowText(0, QStringLiteral("cleanupShared")),
              QStringLiteral("300 MB condivisi con file fuori: svuotare il Cestino non li libera."));
    EXPECT_EQ(rows().at(1)->findChild<QLabel *>(QStringLiteral("cleanupShared")), nullptr);
    EXPECT_EQ(rowText(2, QStringLiteral("cleanupRefusal")),
              QStringLiteral("Non lo tocco: non posso esaminare ~/Library/Caches/chiusa/dentro: Permission denied"));
    EXPECT_FALSE(tick(2)->isEnabled());
    EXPECT_TRUE(tick(0)->isEnabled());
    test::savePng(window.get(), QStringLiteral("cleanup-shared-and-refused"));
    tick(0)->setChecked(true);
    tick(1)->setChecked(true);
    EXPECT_EQ(cleanButton()->text(), QStringLiteral("Sposta nel Cestino · 64 MB"));
}

// A click anywhere on a row ticks it: on its name, on its size, between them. A reported-only
// row takes no tick and reads as switched off; the reveal button keeps its own click.
TEST_F(Section, AClickOnTheRowTicksIt)
{
    showListed(kMixed);
    const auto clickOn = [](QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); };
    const auto rowLabel = [this](int row) { return rows().at(row)->findChild<QLabel *>(QStringLiteral("cleanupLabel")); };

    clickOn(rowLabel(1));
    EXPECT_TRUE(tick(1)->isChecked());
    EXPECT_EQ(cleanButton()->text(), QStringLiteral("Sposta nel Cestino · 1,0 GB"));
    clickOn(rows().at(1)->findChild<QLabel *>(QStringLiteral("cleanupSize")));
    EXPECT_FALSE(tick(1)->isChecked());
    QTest::mouseClick(rows().at(0), Qt::LeftButton, {}, QPoint(rows().at(0)->width() / 2, 3));
    EXPECT_TRUE(tick(0)->isChecked());
    clickOn(tick(0));
    EXPECT_FALSE(tick(0)->isChecked()) << "the box itself still toggles once per click";
    clickOn(rows().at(1)->findChild<QToolButton *>(QStringLiteral("cleanupReveal")));
    EXPECT_FALSE(tick(1)->isChecked());
    EXPECT_EQ(revealed.size(), 1);

    clickOn(rowLabel(2));
    EXPECT_FALSE(tick(2)->isChecked());
    EXPECT_TRUE(section->selected().isEmpty());
    EXPECT_EQ(rowLabel(2)->palette().color(QPalette::WindowText), color::secondary);
    EXPECT_EQ(rows().at(2)->findChild<QLabel *>(QStringLiteral("cleanupSize"))->palette().color(QPalette::WindowText),
              color::secondary);
    EXPECT_EQ(rowLabel(1)->palette().color(QPalette::WindowText), color::text);
    EXPECT_EQ(rows().at(1)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(rows().at(2)->cursor().shape(), Qt::ArrowCursor);
}

// Sizes stand in one column, whether or not their row has a reveal button; a long path keeps
// its project's name.
TEST_F(Section, SizesInOneColumnAndPathsKeepTheirEnd)
{
    QList<Candidate> candidates = kMixed;
    candidates[1].label = QStringLiteral("node_modules · ~/Progetti/clienti/archivio-2023/lavori-consegnati/negozio");
    showListed(candidates);
    window->resize(420, 760);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QList<int> rights;
    for (QWidget *row : rows()) {
        const QLabel *size = row->findChild<QLabel *>(QStringLiteral("cleanupSize"));
        rights.append(size->mapTo(section, QPoint(size->width(), 0)).x());
    }
    EXPECT_EQ(rights, QList<int>(rights.size(), rights.first()));
    const QLabel *label = rows().at(1)->findChild<QLabel *>(QStringLiteral("cleanupLabel"));
    EXPECT_NE(label->text(), candidates[1].label) << "the window is narrow enough to cut it";
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("/negozio")))
        << label->text().toStdString();
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("node_"))) << label->text().toStdString();
}

TEST_F(Section, TickingChangesTheButtonAtOnceAndCancellingChangesNothing)
{
    showListed(kMixed);

    tick(1)->setChecked(true);
    tick(3)->setChecked(true);
    EXPECT_EQ(cleanButton()->text(), QStringLiteral("Pulisci · 512 MB subito, 1,0 GB nel Cestino"));
    EXPECT_TRUE(cleanButton()->isEnabled());
    tick(1)->setChecked(false);
    EXPECT_EQ(cleanButton()->text(), QStringLiteral("Pulisci · libererai 512 MB"));
    tick(1)->setChecked(true);
    test::savePng(window.get(), QStringLiteral("cleanup-ticked"));

    cleanButton()->click();
    ConfirmDialog *asked = dialog();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->titleText()->text(), QStringLiteral("Libererai 512 MB subito e 1,0 GB quando svuoti il Cestino"));
    // In the order they were ticked.
    EXPECT_EQ(asked->bodyText()->text(),
              QStringLiteral("• Docker: immagini, container fermi e cache — 512 MB\n"
                             "• node_modules · ~/Progetti/vecchio-sito-con-un-nome-molto-lungo-davvero — 1,0 GB\n\n"
                             "I file vanno nel Cestino: puoi recuperarli finché non lo svuoti. I dati inutilizzati di "
                             "Docker vengono rimossi con i loro comandi: non passano dal Cestino e non si recuperano."));
    EXPECT_EQ(asked->confirmButton()->text(), QStringLiteral("Sposta nel Cestino"));
    test::savePng(asked, QStringLiteral("cleanup-confirm"));
    asked->cancelButton()->click();
    EXPECT_TRUE(test::waitUntil([&] { return !window->findChild<ConfirmDialog *>(); }));

    EXPECT_EQ(section->selected().size(), 2);
    EXPECT_EQ(cleanButton()->text(), QStringLiteral("Pulisci · 512 MB subito, 1,0 GB nel Cestino"));
    EXPECT_EQ(scan.calls, 1);
    EXPECT_TRUE(tools.calls(QStringLiteral("/usr/local/bin/docker")).isEmpty());
}

TEST_F(Section, ConfirmedCleaningMovesTheTickedItemsReportsWhatWasLeftAndScansAgain)
{
    writeFile(at(QStringLiteral("Progetti/vecchio/node_modules/index.js")), "module");
    writeFile(at(QStringLiteral("Library/Caches/pip/wheel")), "wheel");
    writeFile(at(QStringLiteral("Library/Caches/keep")), "keep");
    // The container tool answers only when the test lets it, so the busy state can be seen.
    const QString gate = dir.filePath(QStringLiteral("gate"));
    tools.addScript(QStringLiteral("/usr/local/bin/docker"),
                    QStringLiteral("while [ ! -e '%1' ]; do sleep 0.05; done\nexit 1\n").arg(gate));
    showListed({
        candidate(Mode::projects, Risk::green, QStringLiteral("node_modules · ~/Progetti/vecchio"), GiB,
                  {at(QStringLiteral("Progetti/vecchio/node_modules"))}),
        candidate(Mode::docker, Risk::yellow, QStringLiteral("Docker"), GiB / 4),
        candidate(Mode::trash, Risk::green, QStringLiteral("Cache di pip"), GiB / 2,
                  {at(QStringLiteral("Library/Caches/pip"))}),
    });
    tick(0)->setChecked(true);
    tick(1)->setChecked(true);
    cleanButton()->click();
    dialog()->confirmButton()->click();

    ASSERT_TRUE(test::waitUntil([&] { return section->busy(); }));
    // The folder is moved in the worker while the tool still runs: the count shows it.
    EXPECT_TRUE(test::waitUntil([&] { return cleanButton()->text() == QStringLiteral("Pulisco… 1 di 2"); }))
        << cleanButton()->text().toStdString();
    EXPECT_FALSE(cleanButton()->isEnabled());
    EXPECT_FALSE(refreshButton()->isEnabled());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(tick(i)->isEnabled());
    test::savePng(window.get(), QStringLiteral("cleanup-busy"));
    writeFile(gate);

    ASSERT_TRUE(test::waitUntil([&] { return !toast().isEmpty(); }));
    EXPECT_EQ(toast(), QStringLiteral("1,0 GB spostati nel Cestino: si liberano quando lo svuoti. "
                                      "Non toccati: Docker (/usr/local/bin/docker system prune -af: è uscito con il codice 1)."));
    EXPECT_TRUE(test::waitUntil([&] { return scan.calls == 2 && section->candidates().has_value(); }));
    EXPECT_FALSE(section->busy());
    EXPECT_TRUE(section->selected().isEmpty());
    // Only the ticked folder moved; the unticked cache is where it was.
    EXPECT_TRUE(QFile::exists(at(QStringLiteral(".Trash/node_modules/index.js"))));
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("Progetti/vecchio/node_modules"))));
    EXPECT_TRUE(QFile::exists(at(QStringLiteral("Library/Caches/pip/wheel"))));
    EXPECT_TRUE(QFile::exists(at(QStringLiteral("Library/Caches/keep"))));
    EXPECT_EQ(tools.calls(QStringLiteral("/usr/local/bin/docker")),
              (QList<QStringList>{{QStringLiteral("system"), QStringLiteral("prune"), QStringLiteral("-af")}}));
}

TEST_F(Section, ACleaningWithNothingLeftInvitesToEmptyTheTrash)
{
    writeFile(at(QStringLiteral("Library/Caches/pip/wheel")), "wheel");
    showListed({candidate(Mode::trash, Risk::green, QStringLiteral("Cache di pip"), GiB / 2,
                          {at(QStringLiteral("Library/Caches/pip"))})});
    tick(0)->setChecked(true);
    cleanButton()->click();
    dialog()->confirmButton()->click();

    ASSERT_TRUE(test::waitUntil([&] { return !toast().isEmpty(); }));
    EXPECT_EQ(toast(), QStringLiteral("512 MB spostati nel Cestino: si liberano quando lo svuoti."));
    EXPECT_TRUE(QFile::exists(at(QStringLiteral(".Trash/pip/wheel"))));
    // The folders measured on the disk tab that held it are told, to be measured again.
    EXPECT_EQ(cleaned, QList<QStringList>{{at(QStringLiteral("Library/Caches/pip"))}});
}

TEST_F(Section, AFailedScanShowsItsReasonAndAnEmptyListThatCanBeScannedAgain)
{
    scan.answer = [] () -> QList<Candidate> {
        throw Error(QStringLiteral("catalogo: \"risk\" deve essere green, yellow o red"));
    };
    show();
    ASSERT_TRUE(test::waitUntil([&] { return section->candidates().has_value(); }));

    auto *error = child<QLabel>(QStringLiteral("cleanupError"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Scansione non riuscita: catalogo: \"risk\" deve essere green, yellow o red"));
    EXPECT_EQ(error->palette().color(QPalette::WindowText), color::badText);
    // The error says why the list is empty; "nothing to clean" would claim a scan that did not run.
    EXPECT_FALSE(child<QLabel>(QStringLiteral("cleanupEmpty"))->isVisible());
    EXPECT_EQ(total()->text(), QStringLiteral("0 MB reali"));
    EXPECT_FALSE(cleanButton()->isVisible());
    test::savePng(window.get(), QStringLiteral("cleanup-failed"));

    scan.answer = [] { return QList<Candidate>{}; };
    scan.kinds = 24;
    ASSERT_TRUE(refreshButton()->isEnabled());
    refreshButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return scan.calls == 2 && section->candidates().has_value(); }));
    EXPECT_FALSE(error->isVisible());
    // An empty list says what the scan looked for.
    EXPECT_TRUE(child<QLabel>(QStringLiteral("cleanupEmpty"))->isVisible());
    EXPECT_EQ(child<QLabel>(QStringLiteral("cleanupEmpty"))->text(),
              QStringLiteral("Niente da pulire: nessuno dei 24 tipi di dati che cerco (cache, build e dipendenze dei progetti, "
                             "dati degli strumenti) occupa spazio nella tua home."));
    test::savePng(window.get(), QStringLiteral("cleanup-empty"));
}

TEST_F(Section, ResultsArrivingAfterTheSectionIsGoneAreDropped)
{
    scan.hold = true;
    show();
    delete section;
    scan.release();
    QCoreApplication::processEvents();
    EXPECT_EQ(section, nullptr);

    // A cleaning still running when the window goes: the items it moves still move, and its
    // result reaches nobody.
    scan.hold = false;
    writeFile(at(QStringLiteral("Library/Caches/pip/wheel")), "wheel");
    const QString gate = dir.filePath(QStringLiteral("gate"));
    tools.addScript(QStringLiteral("/usr/local/bin/docker"),
                    QStringLiteral("while [ ! -e '%1' ]; do sleep 0.05; done\nexit 0\n").arg(gate));
    showListed({candidate(Mode::docker, Risk::yellow, QStringLiteral("Docker"), GiB),
                candidate(Mode::trash, Risk::green, QStringLiteral("Cache di pip"), GiB,
                          {at(QStringLiteral("Library/Caches/pip"))})});
    tick(0)->setChecked(true);
    tick(1)->setChecked(true);
    cleanButton()->click();
    dialog()->confirmButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return section->busy(); }));
    window.reset();
    writeFile(gate);
    EXPECT_TRUE(test::waitUntil([&] { return QFile::exists(at(QStringLiteral(".Trash/pip/wheel"))); }));
    EXPECT_EQ(scan.calls, 2);
}

// The button reveals through the platform's file manager: on a Mac, the Finder (elsewhere the
// desktop's file manager over D-Bus, which a test cannot stand in for).
TEST(CleanupSetup, OnAMacTheFinderShowsTheItemSelected)
{
    if (hostPlatform() != Platform::Mac)
        GTEST_SKIP() << "the Finder is a Mac's";
    test::ToolRoot tools;
    tools.add(QStringLiteral("/usr/bin/open"), QString());
    const QString path = QStringLiteral("/Users/ada/Library/Developer/Xcode/DerivedData/App-\"x\" y");

    EXPECT_TRUE(test::await(userCleanupSetup(Places::under(QStringLiteral("/Users/ada"), Platform::Mac), {}, Runner(tools.path())).reveal(path)));
    EXPECT_EQ(tools.calls(QStringLiteral("/usr/bin/open")), (QList<QStringList>{{QStringLiteral("-R"), path}}));
}

// The real scan and cleaning on a Linux home of the test's own: the packaged catalog finds an
// old project, a cache and the Trash; the cache goes to the freedesktop Trash.
TEST(SectionOnLinux, ScansAndCleansARealHome)
{
    QTemporaryDir dir;
    const QString home = dir.path();
    const Places places = Places::under(home, Platform::Linux);
    const QDateTime old = QDateTime::currentDateTime().addDays(-200);
    for (const auto &[path, size] : {std::pair{QStringLiteral("Progetti/sito-2022/package.json"), 10},
                                     std::pair{QStringLiteral("Progetti/sito-2022/node_modules/react/index.js"), 3000000},
                                     std::pair{QStringLiteral(".cache/pip/http/wheel"), 5000000},
                                     std::pair{QStringLiteral(".local/share/Trash/files/vecchio.iso"), 2000000}}) {
        const QString file = home + u'/' + path;
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(size, 'x'));
        out.flush();
        out.setFileTime(old, QFileDevice::FileModificationTime);
    }
    test::ToolRoot tools; // no docker or xcrun from this machine

    QWidget window;
    window.resize(560, 700);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(24, 24, 24, 24);
    auto *section = new CleanupSection(userCleanupSetup(places, [places] { return places; }, Runner(tools.path())), &window);
    layout->addWidget(section);
    layout->addStretch();
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return section->candidates().has_value(); }, 30000));
    QStringList labels;
    for (const Candidate &c : *section->candidates())
        labels.append(c.label);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Cache di pip"), QStringLiteral("node_modules · ~/Progetti/sito-2022"),
                                   QStringLiteral("Cestino")}))
        << labels.join(u'|').toStdString();
    test::savePng(&window, QStringLiteral("cleanup-linux-home"));

    const QList<QCheckBox *> ticks = section->findChildren<QCheckBox *>();
    ASSERT_EQ(ticks.size(), 3);
    ticks[0]->setChecked(true);
    section->findChild<QPushButton *>(QStringLiteral("cleanupClean"))->click();
    ConfirmDialog *dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (dialog = window.findChild<ConfirmDialog *>()) && dialog->isVisible(); }));
    dialog->confirmButton()->click();
    ASSERT_TRUE(test::waitUntil([&] {
        return !section->busy() && section->candidates() && section->candidates()->size() == 2;
    }, 30000));
    const QStringList trashed = QDir(home + QStringLiteral("/.local/share/Trash/files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(trashed.size(), 1);
    EXPECT_TRUE(trashed.value(0).startsWith(QStringLiteral("pip")));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.cache/pip")));
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/Progetti/sito-2022/node_modules/react/index.js")));
}

// A replay of another machine (a tool root) lists what the recording's home holds, under the
// root, and never cleans: neither that home nor this machine's is touched.
TEST(SectionReplay, ListsTheRecordedHomeButNeverCleansAndSaysWhy)
{
    QTemporaryDir dir;
    const QString home = dir.path();
    test::ToolRoot tools;
    writeFile(home + QStringLiteral("/.cache/pip/http/wheel"), QByteArray(50000, 'p'));
    writeFile(tools.path() + home + QStringLiteral("/.cache/pip/http/recorded"), QByteArray(50000, 'r'));
    const Places places = Places::under(home, Platform::Linux);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *section = qobject_cast<CleanupSection *>(makeCleanupSection(places, [places] { return places; },
                                                                      Runner(tools.path()), true, &window).section);
    ASSERT_NE(section, nullptr);
    layout->addWidget(section);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return section->candidates() && !section->candidates()->isEmpty(); }, 30000));
    QStringList listed;
    for (const cleanup::Candidate &candidate : *section->candidates())
        listed += candidate.paths;
    EXPECT_EQ(listed, QStringList{tools.path() + home + QStringLiteral("/.cache/pip")});
    auto *note = section->findChild<QLabel *>(QStringLiteral("cleanupOff"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("la pulizia è spenta"))) << note->text().toStdString();
    section->findChildren<QCheckBox *>().first()->setChecked(true);
    auto *clean = section->findChild<QPushButton *>(QStringLiteral("cleanupClean"));
    EXPECT_FALSE(clean->isEnabled());
    test::await(section->confirmAndClean());
    EXPECT_EQ(window.findChild<ConfirmDialog *>(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/.cache/pip/http/wheel")));
    EXPECT_TRUE(QFileInfo::exists(tools.path() + home + QStringLiteral("/.cache/pip/http/recorded")));
    EXPECT_FALSE(QFileInfo::exists(places.trash));
}

// What the scan could not look at is told, under the header.
TEST_F(Section, NotesOfTheScanAreShown)
{
    show();
    ASSERT_TRUE(test::waitUntil([&] { return section->candidates().has_value(); }));
    EXPECT_FALSE(child<QLabel>(QStringLiteral("cleanupNotes"))->isVisible());

    scan.notes = {QStringLiteral("Immagine disco: non posso leggere /Users/ada/Downloads: accesso negato")};
    refreshButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return scan.calls == 2 && section->candidates().has_value(); }));
    auto *notes = child<QLabel>(QStringLiteral("cleanupNotes"));
    EXPECT_TRUE(notes->isVisible());
    EXPECT_EQ(notes->text(), scan.notes.first());
}

} // namespace
} // namespace zoradoza

#include "cleanupsection_test.moc"
