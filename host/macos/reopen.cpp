#include "host/reopen.h"

#include <QApplication>

namespace zoradoza {

void watchReopen(QApplication &app, ReopenWatch &watch)
{
    app.installEventFilter(&watch);
}

} // namespace zoradoza
