#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QVariant>

#include <functional>
#include <memory>
#include <variant>

class QAction;
class QMenu;
class QWidget;

namespace zoradoza {

// What one call on the menu-bar channel asks of the status item.
struct MenuBarUpdate
{
    int severity = 0; // already clamped into 0-2
    QString title;
    QStringList lines;

    friend bool operator==(const MenuBarUpdate &, const MenuBarUpdate &) = default;
};
struct MenuBarHide
{
    friend bool operator==(const MenuBarHide &, const MenuBarHide &) = default;
};
// std::monostate: the call changes nothing.
using MenuBarAction = std::variant<std::monostate, MenuBarUpdate, MenuBarHide>;

// Decodes a channel call. "update" needs a string-keyed map; each of its keys falls back to its
// default on its own when missing or of the wrong type. Any other method changes nothing.
MenuBarAction menuBarAction(const QString &method, const QVariant &arguments);

// Dot colour for a severity index: green, yellow, red; out-of-range indices are clamped.
QColor severityColor(int severity);

// The status icon drawn at `pixels` x `pixels` (18 logical units scaled): four bars in `ink`
// at their opacities, and the severity dot in the top right corner, since a tray shows no text
// beside its icon.
QImage statusImage(int severity, const QColor &ink, int pixels);

// Creates the tray icon for a new status item, or returns nullptr where there is no tray.
using StatusItemFactory = std::function<QSystemTrayIcon *(QObject *parent)>;
QSystemTrayIcon *systemStatusItem(QObject *parent);

// The status item: its dot and menu follow the "update" calls of the app library's channel;
// "hide" removes it. It holds the main window weakly.
class MenuBar final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuBar)

public:
    explicit MenuBar(StatusItemFactory factory = systemStatusItem, QObject *parent = nullptr);
    ~MenuBar() override;

    // Remembers the window and installs the handler of the menu-bar channel.
    void attach(QWidget *window);
    // One channel call; always answered with an empty reply.
    QVariant handle(const QString &method, const QVariant &arguments);

    bool hasStatusItem() const { return m_item != nullptr; }
    QSystemTrayIcon *statusItem() const { return m_item; }
    QMenu *menu() const { return m_menu.get(); }
    // Brings the main window back and to the front; without a window nothing happens.
    void showWindow();

Q_SIGNALS:
    // "Esci da Zoradoza" was chosen.
    void quitRequested();
    // The status item appeared or went away.
    void statusItemChanged(bool shown);

private:
    void update(const MenuBarUpdate &values);
    void hide();
    void createItem();

    StatusItemFactory m_factory;
    QPointer<QWidget> m_window;
    QPointer<QSystemTrayIcon> m_item;
    std::unique_ptr<QMenu> m_menu;
    QAction *m_titleRow = nullptr;
    QList<QAction *> m_lineRows;
    QAction *m_separator = nullptr;
    // What the icon shows now, so an unchanged state is not sent to the tray again.
    int m_iconSeverity = -1;
    QColor m_iconInk;
};

} // namespace zoradoza
