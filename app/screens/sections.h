#pragma once

#include "app/startup/inventory.h"

class QWidget;

namespace zoradoza {

// The sections kept alive in the home screen once their tab has been opened: "Pulizia" (4)
// and "Avvio" (5). Each is created the first time its tab is selected.
QWidget *makeCleanupSection(QWidget *parent);
// The startup section reads what `env` points at.
QWidget *makeStartupSection(StartupEnv env, QWidget *parent);

} // namespace zoradoza
