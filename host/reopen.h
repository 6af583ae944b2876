#pragma once

#include <QObject>

class QApplication;

namespace zoradoza {

// Reports the application's re-activation: on macOS a click on the Dock icon of the running
// app reaches Qt as QEvent::ApplicationActivate. Watches the object it is installed on.
class ReopenWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReopenWatch)

public:
    using QObject::QObject;

Q_SIGNALS:
    void reopened();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Installs `watch` where the platform re-opens a running application: on macOS (the Dock) the
// application itself; Linux has no such gesture (a second launch asks the running instance
// instead) and installs nothing. One file per platform.
void watchReopen(QApplication &app, ReopenWatch &watch);

} // namespace zoradoza
