#pragma once

#include "app/platform/words.h"
#include "app/reading/growth.h"
#include "app/reading/records.h"

#include <QJsonObject>

namespace zoradoza {

// The headless diagnosis of one reading, as `Zoradoza report` prints it.
struct Report
{
    ReadingPtr reading;
    Verdict verdict;
    QList<Finding> findings;
};

// The verdict names the machine with `words`; `apps` and `now` as `detect` takes them: the saved
// history's memory of the heaviest apps.
Report makeReport(ReadingPtr reading, const Words &words, const QList<qint64> &swapHistory, const AppMemory &apps = {}, qint64 now = 0);
QString reportText(const Report &report);
QJsonObject reportJson(const Report &report);
// Exit status for monitoring tools: 0 ok, 1 warn, 2 bad.
int reportStatus(const Report &report);

} // namespace zoradoza
