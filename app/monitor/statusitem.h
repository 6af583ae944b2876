#pragma once

#include <QString>
#include <QStringList>

namespace zoradoza {

// The host's status item (the menu-bar extra on macOS, the tray icon on Linux). The monitor
// loop calls `update` after every reading; the host implements it and decides nothing of what it shows.
class StatusItem
{
public:
    virtual ~StatusItem() = default;

    // Shows the item, creating it when there is none: the dot of `severity` (the index of the
    // verdict's Severity), `title` as the first menu row and one row per entry of `lines`.
    virtual void update(qint64 severity, const QString &title, const QStringList &lines) = 0;
    // Removes the item; the next update creates a new one.
    virtual void hide() = 0;
};

// The severity index a dot shows: below 0 counts as 0 (green), above 2 as 2 (red).
int dotSeverity(qint64 severity);

} // namespace zoradoza
