#include "app/history/history.h"

#include <QDir>
#include <QStandardPaths>

namespace zoradoza {

QString historyFile()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The freedesktop rule, which Qt 6.4 does not apply: a relative XDG_DATA_HOME is invalid
    // and ignored.
    if (!QDir::isAbsolutePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    return folder + QStringLiteral("/Zoradoza/history.json");
}

} // namespace zoradoza
