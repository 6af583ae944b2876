#include "host/mainwindow.h"

#include "host/appicon.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QPixmap>


namespace zoradoza {

namespace {

constexpr QSize startSize(560, 820);
constexpr QSize smallestSize(460, 560);

QIcon appIcon()
{
    QIcon icon;
    for (const int pixels : {16, 32, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(appIconImage(pixels)));
    return icon;
}

} // namespace

MainWindow::MainWindow(QWidget *content, QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Zoradoza"));
    setWindowIcon(appIcon());
    setMinimumSize(smallestSize);
    resize(startSize);
    if (content)
        setCentralWidget(content);
    auto *quit = new QAction(this);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::WindowShortcut);
    connect(quit, &QAction::triggered, this, &MainWindow::quitRequested);
    addAction(quit);
}

void MainWindow::setKeepRunning(std::function<bool()> keepRunning)
{
    m_keepRunning = std::move(keepRunning);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (!m_keepRunning || !m_keepRunning())
        Q_EMIT quitRequested();
}

} // namespace zoradoza
