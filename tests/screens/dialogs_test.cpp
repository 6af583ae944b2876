/*
 * Tests the confirmation question, the toast message, the closing of an app from the RAM tab, and
 * the phone pairing card, working on real widgets under a Qt event loop. The question tests start
 * a coroutine through ask(), fetch its dialog with openDialog(), act on that dialog, and then wait
 * for the coroutine to store its answer. The Closing tests go through the whole home window
 * instead, from a row's menu action to the dialog, the toast and the stored preferences. Because
 * answers, focus and hiding can arrive through the event loop, the tests poll with waitUntil()
 * before they check such results.
 */
#include "app/platform/services.h"
#include "app/screens/approw.h"
#include "app/screens/dialogs.h"
#include "app/screens/pairingcard.h"
#include "app/screens/cputab.h"
#include "app/screens/ramtab.h"
#include "app/screens/tabs.h"
#include "tests/screens/canned.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

using test::openDialog;

using namespace std::chrono_literals;

// A running confirmation and its answer once it has one.
struct Asked
{
    // Empty while the question is still open, so a missing answer can be told apart from a "no".
    std::optional<bool> answer;
    QCoro::Task<> task;
};

// Returns while the question may still be open. The result lives on the heap because the coroutine
// writes through a raw pointer to it, and that address has to stay the same when the owner is
// handed to the caller.
std::unique_ptr<Asked> ask(QWidget *context)
{
    auto asked = std::make_unique<Asked>();
    // The window and the result are passed as parameters, not captured. Parameters are copied into
    // the coroutine's own frame, whereas captures would live in this temporary lambda, which is
    // gone at the end of the statement while the coroutine may still be suspended.
    asked->task = [](QWidget *context, Asked *asked) -> QCoro::Task<> {
        asked->answer = co_await askToConfirm(context, QStringLiteral("Chiudere Xcode?"), QStringLiteral("Verranno chiusi 3 processi."),
                                          QStringLiteral("Chiudi"));
    }(context, asked.get());
    return asked;
}

// Only the confirming button gives true; cancelling, rejecting and closing the dialog each have to
// give false.
TEST(Confirm, AnswersByButton)
{
    struct Case
    {
        const char *what;
        std::function<void(ConfirmDialog *)> act;
        bool answer;
    };
    const Case cases[] = {
        {"confirm", [](ConfirmDialog *d) { d->confirmButton()->click(); }, true},
        {"cancel", [](ConfirmDialog *d) { d->cancelButton()->click(); }, false},
        {"dismissed", [](ConfirmDialog *d) { d->reject(); }, false},
        {"window closed", [](ConfirmDialog *d) { d->close(); }, false},
    };
    for (const Case &c : cases) {
        QWidget window;
        window.resize(600, 400);
        window.show();
        auto asked = ask(&window);
        // The dialog is looked up from its window, since ask() hands back only the pending answer.
        ConfirmDialog *dialog = openDialog(&window);
        ASSERT_NE(dialog, nullptr) << c.what;
        EXPECT_EQ(dialog->parentWidget(), &window);
        c.act(dialog);
        // The act only closes the dialog; the coroutine may resume later from the event loop. The
        // assertion also guards the dereference on the next line, which needs an answer to be
        // present.
        ASSERT_TRUE(test::waitUntil([&] { return asked->answer.has_value(); })) << c.what;
        EXPECT_EQ(*asked->answer, c.answer) << c.what;
    }
}

TEST(Confirm, StartsOnTheSafeAnswerForTheKeyboard)
{
    struct Case
    {
        const char *what;
        // Keys pressed in order, starting from the cancel button. With Tab, Backtab, Return the
        // focus goes to the confirming button and back, so Return presses cancel and the answer is
        // false.
        QList<Qt::Key> keys;
        bool answer;
    };
    const Case cases[] = {
        {"Enter at once", {Qt::Key_Return}, false},
        {"Space at once", {Qt::Key_Space}, false},
        {"Escape", {Qt::Key_Escape}, false},
        {"Tab to the confirming button, then Enter", {Qt::Key_Tab, Qt::Key_Return}, true},
        {"Tab to the confirming button, then Space", {Qt::Key_Tab, Qt::Key_Space}, true},
        {"there and back, then Enter", {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return}, false},
    };
    for (const Case &c : cases) {
        QWidget window;
        window.resize(600, 400);
        window.show();
        auto asked = ask(&window);
        ConfirmDialog *dialog = openDialog(&window);
        ASSERT_NE(dialog, nullptr) << c.what;
        // Focus may arrive some time after the dialog appears. Keys sent earlier could reach
        // another widget or none, and the case would then say nothing about the starting button.
        ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == dialog->cancelButton(); }))
            << c.what << ": the focus starts on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        // The focus widget is read again for each key, because Tab moves it: in Tab, Return the
        // first key goes to the cancel button and the second to the confirming one. Backtab
        // carries Shift, as it does from a keyboard.
        for (const Qt::Key key : c.keys)
            QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_TRUE(test::waitUntil([&] { return asked->answer.has_value(); })) << c.what;
        EXPECT_EQ(*asked->answer, c.answer) << c.what;
    }
}

// A question has a title and a way to close it, nothing to minimise or maximise.
TEST(Confirm, IsAPlainDialog)
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    auto asked = ask(&window);
    ConfirmDialog *dialog = openDialog(&window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Closes the question so that the coroutine finishes while the result and the window it uses
    // still exist.
    dialog->reject();
    ASSERT_TRUE(test::waitUntil([&] { return asked->answer.has_value(); }));
}

TEST(Confirm, WindowGoingAwayAnswersNo)
{
    auto window = std::make_unique<QWidget>();
    window->show();
    auto asked = ask(window.get());
    ASSERT_NE(openDialog(window.get()), nullptr);
    // Deletes the window with its question still open. The result is owned separately, so the
    // coroutine can still write its answer there.
    window.reset();
    ASSERT_TRUE(test::waitUntil([&] { return asked->answer.has_value(); }));
    EXPECT_FALSE(*asked->answer);
}

// No waiting here: a QCoro task starts running as soon as it is called, so with no window the
// answer must already be there when ask() returns, without a turn of the event loop.
TEST(Confirm, WithoutAWindowAnswersNoAtOnce)
{
    auto asked = ask(nullptr);
    ASSERT_TRUE(asked->answer.has_value());
    EXPECT_FALSE(*asked->answer);
}

TEST(Toast, ShowsAtTheBottomForAFewSeconds)
{
    QWidget window;
    window.resize(700, 500);
    window.show();
    showToast(&window, QStringLiteral("Xcode chiuso: circa 4,2 GB liberati"));
    auto *toast = window.findChild<Toast *>();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->text(), QStringLiteral("Xcode chiuso: circa 4,2 GB liberati"));
    // Plain text keeps angle brackets in a message from being read as markup.
    EXPECT_EQ(toast->textFormat(), Qt::PlainText);
    // A child's geometry is in its parent's coordinates, so in this window of height 500 the top
    // edge must lie below 250.
    EXPECT_GT(toast->geometry().top(), window.height() / 2);
    EXPECT_LE(toast->geometry().bottom(), window.height());
    test::savePng(&window, QStringLiteral("toast"));

    // A second message reuses the same place.
    showToast(&window, QStringLiteral("Snapshot eliminato."), 20ms);
    // One toast after two calls shows that the first widget was reused, which also means the
    // pointer taken above still refers to the message on screen.
    EXPECT_EQ(window.findChildren<Toast *>().size(), 1);
    EXPECT_TRUE(test::waitUntil([&] { return !toast->isVisible(); }));
}

// When no file manager shows a path, the window says so with the path and a button that copies
// it; a plain message afterwards lets clicks through again.
TEST(Toast, APathNoFileManagerShowedCanBeCopied)
{
    QWidget window;
    window.resize(460, 500);
    window.show();
    const QString path = QStringLiteral("/home/ada/.cache/a folder");
    // The callback stands in for the file manager: its false means that the path could not be
    // shown, which leads to the message.
    QCoro::Task<> said = revealOrSay(&window, [](const QString &) -> QCoro::Task<bool> { co_return false; }, path);
    test::await(std::move(said));
    auto *toast = window.findChild<Toast *>();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_TRUE(toast->text().contains(path)) << toast->text().toStdString();
    QPushButton *copy = toast->actionButton();
    ASSERT_TRUE(copy->isVisible());
    EXPECT_EQ(copy->text(), QStringLiteral("Copia percorso"));
    // With this attribute on, the mouse would pass through the toast and its button could not be
    // clicked.
    EXPECT_FALSE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(toast->rect().contains(copy->geometry())) << "the button stands inside the message";
    EXPECT_LE(toast->geometry().right(), window.width());
    test::savePng(&window, QStringLiteral("toast-not-shown"));

    // Emptied first, so that finding the path there afterwards can only come from the click.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), path);
    EXPECT_FALSE(copy->isVisible());
    EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));

    // A path the file manager did show says nothing.
    showToast(&window, QStringLiteral("x"), 1ms);
    // The short message has to be gone first; otherwise the last check could not tell a leftover
    // toast from a new one.
    ASSERT_TRUE(test::waitUntil([&] { return !toast->isVisible(); }));
    test::await(revealOrSay(&window, [](const QString &) -> QCoro::Task<bool> { co_return true; }, path));
    EXPECT_FALSE(toast->isVisible());
}

// Home window opened on the RAM tab with three made-up groups, and preferences the tests can read
// back.
struct Closing : ::testing::Test
{
    test::HomeFixture fixture;
    // Shared with the services, so what the app writes there can be read directly by a test.
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();

    Closing()
    {
        fixture.services.preferences = preferences;
        // pids far above any kernel's limit: nothing real is ever signalled.
        const Reading reading = test::quietMachine(test::manyGroups(3));
        // The reading is captured by value because the local one ends with this constructor, while
        // the probe may be called later. Probe and preferences are both set before show(), so the
        // window starts with them.
        fixture.probe->next = [reading] { return std::make_shared<const Reading>(reading); };
        fixture.show();
        fixture.home->selectTab(Tab::ram);
        // Lets the tab change finish sliding before a test uses the rows.
        test::waitUntil([this] { return !fixture.home->tabs()->sliding(); });
    }

    // Needs the RAM tab as the current body, since the cast gives null for another type, and at
    // least one row, since first() may not be called on an empty list.
    AppRow *row() { return qobject_cast<RamTab *>(fixture.home->body())->rows()->rows().first(); }
    // Null as long as no toast has been created in the window.
    Toast *toast() { return fixture.home->findChild<Toast *>(); }
};

TEST_F(Closing, CancellingChangesNothing)
{
    // Action 0 is the ordinary close; action 1, used by the next test, is the forced one.
    row()->entryActions()[0]->trigger();
    ConfirmDialog *dialog = openDialog(fixture.home.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleText()->text(), QStringLiteral("Chiudere App 1?"));
    EXPECT_EQ(dialog->bodyText()->text(),
              QStringLiteral("Verranno chiusi 1 processi, compresi quelli avviati da questa app. "
                             "Il lavoro non salvato potrebbe andare perso."));
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Chiudi"));
    test::savePng(dialog, QStringLiteral("confirm-close"));

    // QPointer turns null when the dialog is deleted, so waiting on it shows that the question is
    // over before the test checks that nothing followed.
    QPointer<ConfirmDialog> gone = dialog;
    dialog->cancelButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return gone.isNull(); }));
    EXPECT_EQ(toast(), nullptr);
    // An invalid value means the key was never written, which is stricter than a count of zero.
    EXPECT_FALSE(preferences->value(QStringLiteral("wins")).isValid());
}

TEST_F(Closing, ForcedCloseReportsTheSpaceFreed)
{
    row()->entryActions()[1]->trigger();
    ConfirmDialog *dialog = openDialog(fixture.home.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleText()->text(), QStringLiteral("Forzare la chiusura di App 1?"));
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Forza chiusura"));
    test::savePng(dialog, QStringLiteral("confirm-force"));

    // At once the close says it started; when the processes are gone, how it ended.
    QStringList told;
    // Connected before the click, because the first message is sent as the close starts and the
    // toast on screen later shows only the last one.
    QObject::connect(&fixture.home->monitor().actions(), &AppActions::toast, fixture.home.get(), [&told](const QString &text) { told.append(text); });
    dialog->confirmButton()->click();
    // The order matters: toast() may still be null, so it is tested before isVisible() is called
    // on it.
    ASSERT_TRUE(test::waitUntil([&] { return told.size() == 2 && toast() && toast()->isVisible(); }));
    EXPECT_EQ(told.first(), QStringLiteral("Forzo la chiusura di App 1…"));
    EXPECT_EQ(toast()->text(), QStringLiteral("App 1 chiuso: circa 300 MB liberati"));
    EXPECT_EQ(preferences->value(QStringLiteral("wins")).toInt(), 1);
    test::savePng(fixture.home.get(), QStringLiteral("closed-toast"));
}

TEST(PairingCard, InactiveByDefault)
{
    PairingCard card(linuxWords);
    card.resize(700, 200);
    // A child widget counts as visible only once its parent is shown; without this, the checks for
    // hidden parts would pass whatever the card did.
    card.show();
    EXPECT_EQ(card.title()->text(), QStringLiteral("Zovozuravoz"));
    EXPECT_EQ(card.button()->text(), QStringLiteral("Collega un telefono"));
    EXPECT_FALSE(card.button()->isEnabled());
    EXPECT_FALSE(card.code()->isVisible());
    EXPECT_FALSE(card.validity()->isVisible());
    EXPECT_FALSE(card.error()->isVisible());
    test::savePng(&card, QStringLiteral("pairing-default"));
}

TEST(PairingCard, CodeAndError)
{
    PairingCard card(linuxWords);
    card.resize(700, 300);
    card.show();
    card.setCode(QStringLiteral("482 913"));
    EXPECT_TRUE(card.code()->isVisible());
    EXPECT_EQ(card.code()->text(), QStringLiteral("482 913"));
    EXPECT_TRUE(card.code()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(card.validity()->text(), QStringLiteral("Inseriscilo nell'app Zoradoza sul telefono. Vale 10 minuti."));
    EXPECT_TRUE(card.validity()->isVisible());
    EXPECT_EQ(card.button()->text(), QStringLiteral("Nuovo codice"));
    EXPECT_FALSE(card.error()->isVisible());

    // The angle brackets are deliberate: read as rich text, "<timeout>" would be taken for a tag
    // and vanish from the message.
    card.setError(QStringLiteral("Non è riuscito: <timeout>"));
    EXPECT_TRUE(card.error()->isVisible());
    EXPECT_EQ(card.error()->text(), QStringLiteral("Non è riuscito: <timeout>"));
    EXPECT_EQ(card.error()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card.error()->palette().color(QPalette::WindowText), color::badText);
    test::savePng(&card, QStringLiteral("pairing-code-error"));

    // Taking the code away restores the first button text but leaves the error standing, as the
    // two are set independently.
    card.setCode(std::nullopt);
    EXPECT_FALSE(card.code()->isVisible());
    EXPECT_EQ(card.button()->text(), QStringLiteral("Collega un telefono"));
    EXPECT_TRUE(card.error()->isVisible());
}

} // namespace
} // namespace zoradoza
