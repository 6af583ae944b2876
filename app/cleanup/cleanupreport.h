#pragma once

#include "app/cleanup/candidate.h"
#include "app/cleanup/scan.h"
#include "app/platform/json.h"
#include "app/platform/places.h"
#include "app/platform/runner.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace zoradoza::cleanup {

// The risk as the user reads it: "si rigenera", "da valutare", "dati tuoi".
QString riskText(Risk risk);
// The risk text of one candidate, followed by " · solo segnalato" when it is only reported.
QString riskText(const Candidate &candidate);
// The risk's catalog name: "green", "yellow", "red".
QString riskName(Risk risk);

// Reads the packaged catalog of `places.platform`, or the one in `catalogFile` when given, and
// scans the home of `places` with it in a background worker. Throws Error with the reason when
// the catalog does not load or the scan fails.
QCoro::Task<ScanResult> scanHome(Places places, Runner runner, QString catalogFile = {});

// `Zoradoza cleanup` for people: one line per candidate (size, risk, label) in the given order,
// then the total "reali", which leaves reported-only candidates out, then one line per note
// of what the scan could not look at.
QString cleanupText(const QList<Candidate> &candidates, const QStringList &notes = {});
// `Zoradoza cleanup --json` for scripts: {"candidates": [{"label", "mode", "risk", "sizeBytes",
// "paths", "identifier", "cleanable", "after"}...], "total", "notes": [text...]}.
Json cleanupJson(const QList<Candidate> &candidates, const QStringList &notes = {});

} // namespace zoradoza::cleanup
