#pragma once

#include "app/monitor/statusitem.h"

#include <QColor>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QStringList>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace zoradoza {

class LoginItem;

// Dot colour for a severity index: green, yellow, red; out-of-range indices are clamped.
QColor severityColor(int severity);

// The status icon drawn at `pixels` x `pixels` (18 logical units scaled): four bars in `ink`
// at their opacities, and the severity dot in the top right corner, since a tray shows no text
// beside its icon.
QImage statusImage(int severity, const QColor &ink, int pixels);

// Creates the tray icon for a new status item, or returns nullptr where there is no tray.
using StatusItemFactory = std::function<QSystemTrayIcon *(QObject *parent)>;
QSystemTrayIcon *systemStatusItem(QObject *parent);

// The status item the monitor loop updates after every reading: a tray icon whose dot shows the
// severity and whose menu lists the headline and the heaviest apps. It holds the main window
// weakly. Its bars are drawn in the text colour of the desktop's palette, so they stay visible
// on a light or a dark panel; the dot keeps the severity's colour.
class StatusIcon final : public QObject, public StatusItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusIcon)

public:
    // `desktop`: the desktop's palette, as it was before the app applied its own theme.
    explicit StatusIcon(StatusItemFactory factory = systemStatusItem, QPalette desktop = QGuiApplication::palette(),
                     QObject *parent = nullptr);
    ~StatusIcon() override;

    // Remembers the window that "Apri Zoradoza" brings back.
    void attach(QWidget *window);
    // The login item that the checkable row "Avvia all'accesso" shows and switches; without
    // one the menu has no such row. Must outlive the status item.
    void setLoginItem(LoginItem *item);

    void update(qint64 severity, const QString &title, const QStringList &lines) override;
    void hide() override;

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
    void createItem();
    // Ticks "Avvia all'accesso" as the login item stands now.
    void showLoginState();
    void switchLogin(bool enable);

    StatusItemFactory m_factory;
    QPalette m_desktop;
    QPointer<QWidget> m_window;
    QPointer<QSystemTrayIcon> m_item;
    std::unique_ptr<QMenu> m_menu;
    QAction *m_titleRow = nullptr;
    QList<QAction *> m_lineRows;
    QAction *m_separator = nullptr;
    LoginItem *m_loginItem = nullptr;
    QAction *m_loginRow = nullptr;
    // The severity the icon shows now, so an unchanged state is not sent to the tray again.
    int m_iconSeverity = -1;
};

} // namespace zoradoza
