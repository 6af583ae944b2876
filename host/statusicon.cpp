#include "host/statusicon.h"

#include "app/platform/error.h"
#include "app/screens/elements.h"
#include "app/startup/loginitem.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSystemTrayIcon>
#include <QWidget>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace zoradoza {

namespace {

// The four bars of the icon, in units of the 18 x 18 icon; y grows downwards, every bar ends
// at y = 16.
struct Bar
{
    qreal x;
    qreal y;
    qreal height;
    qreal opacity;
};
constexpr std::array<Bar, 4> bars{{
    {.x = 1.5, .y = 10, .height = 6, .opacity = 0.45},
    {.x = 5.5, .y = 7, .height = 9, .opacity = 0.45},
    {.x = 9.5, .y = 2, .height = 14, .opacity = 1.0},
    {.x = 13.5, .y = 9, .height = 7, .opacity = 0.45},
}};
constexpr qreal barWidth = 2.75;
constexpr qreal barRadius = 1.375;

// The dot sits above the short fourth bar, clear of the tall third one.
constexpr QPointF dotCentre(15.5, 2.5);
constexpr qreal dotRadius = 2.5;

constexpr std::array<QRgb, 3> severityColors{0xFF30D158, 0xFFFFD60A, 0xFFFF453A};

// Menu rows show names as they are: '&' would mark a mnemonic and a tab would start the
// shortcut column.
QString rowText(QString text)
{
    text.replace(u'&', QStringLiteral("&&"));
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return text;
}

QIcon trayIcon(int severity, const QColor &barInk)
{
    QIcon icon;
    for (const int pixels : {18, 36, 72})
        icon.addPixmap(QPixmap::fromImage(statusImage(severity, barInk, pixels)));
    return icon;
}

} // namespace

QColor severityColor(int severity)
{
    return QColor::fromRgba(severityColors[static_cast<std::size_t>(dotSeverity(severity))]);
}

QImage statusImage(int severity, const QColor &ink, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / 18.0, pixels / 18.0);
    painter.setPen(Qt::NoPen);
    for (const Bar &bar : bars) {
        QColor color = ink;
        color.setAlphaF(static_cast<float>(ink.alphaF() * bar.opacity));
        QPainterPath path;
        path.addRoundedRect(QRectF(bar.x, bar.y, barWidth, bar.height), barRadius, barRadius);
        painter.fillPath(path, color);
    }
    painter.setBrush(severityColor(severity));
    painter.drawEllipse(dotCentre, dotRadius, dotRadius);
    return image;
}

QSystemTrayIcon *systemStatusItem(QObject *parent)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return nullptr;
    return new QSystemTrayIcon(parent);
}

StatusIcon::StatusIcon(StatusItemFactory factory, QPalette desktop, QObject *parent)
    : QObject(parent)
    , m_factory(std::move(factory))
    , m_desktop(std::move(desktop))
{
}

StatusIcon::~StatusIcon()
{
    // The tray goes first: it must not outlive the menu it shows.
    delete m_item.data();
}

void StatusIcon::attach(QWidget *window)
{
    m_window = window;
}

void StatusIcon::setLoginItem(LoginItem *item)
{
    m_loginItem = item;
}

void StatusIcon::showLoginState()
{
    if (!m_loginRow)
        return;
    bool on = false;
    try {
        on = m_loginItem->enabled();
    } catch (const Error &) {
        // An unreadable entry is not on; switching it on writes it afresh.
    }
    const QSignalBlocker quiet(m_loginRow);
    m_loginRow->setChecked(on);
}

void StatusIcon::switchLogin(bool enable)
{
    try {
        m_loginItem->setEnabled(enable);
    } catch (const Error &error) {
        if (m_item)
            m_item->showMessage(QStringLiteral("Zoradoza"), error.message(), QSystemTrayIcon::Warning);
    }
    showLoginState();
}

void StatusIcon::showWindow()
{
    if (!m_window)
        return;
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void StatusIcon::createItem()
{
    m_item = m_factory ? m_factory(this) : nullptr;
    if (!m_item)
        return;
    m_menu = std::make_unique<QMenu>();
    m_titleRow = m_menu->addAction(QString());
    m_titleRow->setEnabled(false);
    m_separator = m_menu->addSeparator();
    QAction *open = m_menu->addAction(tr("Apri Zoradoza"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, &StatusIcon::showWindow);
    if (m_loginItem) {
        m_loginRow = m_menu->addAction(tr("Avvia all'accesso"));
        m_loginRow->setCheckable(true);
        connect(m_loginRow, &QAction::toggled, this, &StatusIcon::switchLogin);
        // Read again each time the menu opens: the command line or the startup list may have
        // switched it meanwhile.
        connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusIcon::showLoginState);
        showLoginState();
    }
    QAction *quit = m_menu->addAction(tr("Esci da Zoradoza"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &StatusIcon::quitRequested);
    m_item->setContextMenu(m_menu.get());
    // A click opens the menu, as the context click does.
    connect(m_item, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_menu)
            m_menu->popup(QCursor::pos());
    });
    m_iconSeverity = -1;
}

void StatusIcon::update(qint64 severityIndex, const QString &title, const QStringList &lines)
{
    const int severity = dotSeverity(severityIndex);
    const bool created = !m_item;
    if (created) {
        createItem();
        if (!m_item)
            return;
    }
    // The tray is told only about changes: the app sends the same state every two seconds.
    if (severity != m_iconSeverity) {
        m_item->setIcon(trayIcon(severity, m_desktop.color(QPalette::WindowText)));
        m_iconSeverity = severity;
    }
    // The title names apps, whose names come from their processes.
    const QString tip = title.isEmpty() ? QStringLiteral("Zoradoza") : plainToolTip(title);
    if (m_item->toolTip() != tip)
        m_item->setToolTip(tip);

    // The menu is refilled in place, so a menu the user holds open stays open.
    m_titleRow->setText(rowText(title));
    while (m_lineRows.size() > lines.size())
        delete m_lineRows.takeLast();
    while (m_lineRows.size() < lines.size()) {
        auto *row = new QAction(m_menu.get());
        row->setEnabled(false);
        m_menu->insertAction(m_separator, row);
        m_lineRows.append(row);
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        m_lineRows[i]->setText(rowText(lines[i]));

    if (created) {
        m_item->show();
        Q_EMIT statusItemChanged(true);
    }
}

void StatusIcon::hide()
{
    if (!m_item)
        return;
    delete m_item.data();
    m_lineRows.clear();
    m_titleRow = nullptr;
    m_separator = nullptr;
    m_loginRow = nullptr;
    m_menu.reset();
    Q_EMIT statusItemChanged(false);
}

} // namespace zoradoza
