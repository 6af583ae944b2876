#pragma once

#include "app/platform/words.h"
#include "app/reading/growth.h"
#include "app/reading/reading.h"

#include <QJsonObject>

namespace zoradoza {

// The headless diagnosis of one reading, as `Zoradoza report` prints it.
struct Report
{
    ReadingPtr reading;
    Diagnosis diagnosis;
};

// The reading's diagnosis, made by `diagnose` as the window makes it: the verdict names the
// machine with `words`; `swapHistory`, `apps` and `now` as `diagnose` takes them.
Report makeReport(ReadingPtr reading, const Words &words, const QList<double> &swapHistory, const AppMemory &apps = {}, qint64 now = 0);
QString reportText(const Report &report);
QJsonObject reportJson(const Report &report);
// Exit status for monitoring tools: 0 ok, 1 warn, 2 bad.
int reportStatus(const Report &report);

} // namespace zoradoza
