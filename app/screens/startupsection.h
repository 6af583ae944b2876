#pragma once

#include "app/platform/words.h"
#include "app/startup/inventory.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zoradoza {

class Dot;
class ElidedLabel;

// One startup item in the list: its running mark, name, vendor and kind, usage, and the two
// buttons.
class StartupRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartupRow)

public:
    StartupRow(const StartupItem &item, const Words &words, QWidget *parent);

    const StartupItem &item() const { return m_item; }
    Dot *dot() const { return m_dot; }
    ElidedLabel *name() const { return m_name; }
    ElidedLabel *detail() const { return m_detail; }
    // None when the item does not run.
    QLabel *usage() const { return m_usage; }
    QToolButton *revealButton() const { return m_reveal; }
    QPushButton *switchButton() const { return m_switch; }

Q_SIGNALS:
    void revealRequested(const QString &path);
    void toggleRequested(const StartupItem &item);

private:
    StartupItem m_item;
    Dot *m_dot;
    ElidedLabel *m_name;
    ElidedLabel *m_detail;
    QLabel *m_usage = nullptr;
    QToolButton *m_reveal;
    QPushButton *m_switch;
};

// The "Avvio" tab: what starts by itself, what it costs now, and a switch per item. Loads the
// list when created and again after every switch; the previous list stays on screen until the
// new one arrives, and results that arrive after the section is gone are dropped.
class StartupSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartupSection)

public:
    // Shows a file in the file manager; true when the file manager took it.
    using Reveal = std::function<QCoro::Task<bool>(const QString &path)>;

    // Without `reveal`, the file is shown in this platform's file manager (with the env's runner).
    StartupSection(StartupEnv env, QWidget *parent, Reveal reveal = {});

    // None while the first load has not finished.
    const std::optional<QList<StartupItem>> &items() const { return m_items; }
    QLabel *count() const { return m_count; }
    QLabel *loading() const { return m_loading; }
    // The line that says switches act only inside a replayed machine; none on this machine.
    QLabel *replayNote() const { return m_replayNote; }
    QList<StartupRow *> rows() const { return m_rows; }

    // Reads the list again and shows it when it arrives: in its own order, or with
    // `keepPlaces` in the order shown now (after a switch, so the row acted on does not move).
    QCoro::Task<> load(bool keepPlaces = false);
    // Asks for confirmation, says the switch started, switches the item, says how it ended and
    // reloads keeping the rows in place.
    QCoro::Task<> toggle(StartupItem item);
    // Says why the list is empty; hidden while it has rows.
    QLabel *empty() const { return m_empty; }

Q_SIGNALS:
    // After a load has been shown.
    void loaded();

private:
    void showItems(QList<StartupItem> items);

    StartupEnv m_env;
    Reveal m_reveal;
    std::optional<QList<StartupItem>> m_items;
    QLabel *m_count;
    QLabel *m_loading;
    QLabel *m_empty;
    QLabel *m_replayNote = nullptr;
    QVBoxLayout *m_list;
    QList<StartupRow *> m_rows;
};

// The confirmation texts of a switch: title, body and confirm label.
struct ToggleQuestion
{
    QString title{};
    QString body{};
    QString confirm{};
};
ToggleQuestion toggleQuestion(const StartupItem &item);

} // namespace zoradoza
