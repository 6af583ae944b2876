#pragma once

#include <QMainWindow>

#include <functional>

namespace zoradoza {

// The one window of the program. Closing it only hides it while `keepRunning` says the app
// lives on elsewhere (the status item); otherwise closing it asks to quit. The window object
// is never deleted on close, so it can be shown again with its contents.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    // `content` becomes the central widget and is owned by the window.
    explicit MainWindow(QWidget *content = nullptr, QWidget *parent = nullptr);

    void setKeepRunning(std::function<bool()> keepRunning);

Q_SIGNALS:
    // The window was closed with nothing else keeping the app alive, or Ctrl+Q was pressed.
    void quitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::function<bool()> m_keepRunning;
};

} // namespace zoradoza
