#pragma once

#include "app/screens/dialogs.h"
#include "app/screens/homescreen.h"
#include "tests/support/async.h"
#include "tests/support/units.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace zoradoza::test {

// Hands the monitor loop whatever reading the test builds; `hold` keeps every read waiting until
// `release`.
class CannedProbe final : public QObject, public Probe
{
    Q_OBJECT

public:
    std::function<ReadingPtr()> next;
    bool hold = false;

    QCoro::Task<ReadingPtr> read() override;
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
};

// A developer's Mac in the middle of a long day: editors, browsers, an idle Gradle and Kotlin
// daemon, a dev server left on since the morning, a test run stuck under an AI agent and swap
// nearly full. `tick` counts the readings before this one, two seconds apart: earlier readings
// vary a little and show swap still growing.
Reading busyDeveloper(int tick = 0);
// A quiet machine with the given groups and nothing to report.
Reading quietMachine(QList<Group> groups);
// Groups "App 1" ... "App n", heaviest first.
QList<Group> manyGroups(int count);

// A home screen over a canned probe, with a temporary history file and no outside effects.
struct HomeFixture
{
    QTemporaryDir dir;
    std::shared_ptr<CannedProbe> probe = std::make_shared<CannedProbe>();
    std::optional<Update> update;
    // The services the screen gets: in-memory preferences, no opener unless a test sets one.
    Services services;
    // Runs the sections' tools (the folder runs', the cleanup scan's); a test points it at
    // substitute tools.
    Runner runner;
    // The runner's tool root plays a recorded machine back, as the program's --tool-root does;
    // otherwise it only stands in for this machine's tools.
    bool replay = false;
    std::chrono::milliseconds toastTime = std::chrono::seconds(3);
    // The platform the screen's texts and keys are for. The user's places follow its rules in
    // the temporary folder: the measuring runs find no folder there unless a test makes one.
    Platform platform = hostPlatform();
    // The user's home of those places; empty: the temporary folder.
    QString userHome;
    std::unique_ptr<HomeScreen> home;

    HomeFixture();
    ~HomeFixture();
    // Builds the screen (not shown yet).
    HomeScreen &build();
    // Builds and shows it; the first refresh runs at once.
    HomeScreen &show();
    // One more refresh with the probe's next reading.
    void refresh();
};

// `top`, blended by its opacity over the opaque `bottom`: the colour a reader sees.
QColor over(const QColor &top, const QColor &bottom);

// Saves a picture of `widget` under the test output folder as `name`.png.
void savePng(QWidget *widget, const QString &name);

// The confirmation dialog once `window` shows one, or null when none comes.
ConfirmDialog *openDialog(QWidget *window);

// Records the addresses the screens ask to open instead of opening them.
class RecordingOpener final : public UrlOpener
{
public:
    void open(const QString &url) override { urls.append(url); }
    QStringList urls;
};

} // namespace zoradoza::test
