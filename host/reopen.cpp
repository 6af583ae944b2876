#include "host/reopen.h"

#include <QEvent>

namespace zoradoza {

bool ReopenWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationActivate)
        Q_EMIT reopened();
    return QObject::eventFilter(watched, event);
}

} // namespace zoradoza
