#pragma once

class QWidget;

namespace zoradoza {

// The sections kept alive in the home screen once their tab has been opened: "Pulizia" (4)
// and "Avvio" (5). Each is created the first time its tab is selected.
QWidget *makeCleanupSection(QWidget *parent);
QWidget *makeStartupSection(QWidget *parent);

} // namespace zoradoza
