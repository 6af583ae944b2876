#pragma once

#include "app/platform/runner.h"
#include "app/reading/probe.h"

class QWidget;

namespace zoradoza {

// The sections kept alive in the home screen once their tab has been opened: "Pulizia" (4)
// and "Avvio" (5). Each is created the first time its tab is selected.
// The cleanup of the user in HOME with the packaged catalog of `platform`, its tools run by
// `runner`.
QWidget *makeCleanupSection(Platform platform, const Runner &runner, QWidget *parent);
QWidget *makeStartupSection(QWidget *parent);

} // namespace zoradoza
