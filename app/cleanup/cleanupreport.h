#pragma once

#include "app/cleanup/blacklist.h"
#include "app/cleanup/candidate.h"
#include "app/cleanup/scan.h"
#include "app/platform/json.h"
#include "app/platform/runner.h"
#include "app/reading/probe.h"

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

// Reads the platform's packaged catalog, or the one in `catalogFile` when given, and scans the
// home of `home` with it in a background worker. Throws Error with the reason when the catalog
// does not load or the scan fails.
QCoro::Task<ScanResult> scanHome(QString home, Platform platform, Runner runner, XdgDirs xdg, QString catalogFile = {});

// `Zoradoza cleanup` for people: one line per candidate (size, risk, label) in the given order,
// then the total "reali", which leaves reported-only candidates out.
QString cleanupText(const QList<Candidate> &candidates);
// `Zoradoza cleanup --json` for scripts: {"candidates": [{"label", "mode", "risk", "sizeBytes",
// "paths", "identifier", "cleanable", "after"}...], "total"}.
Json cleanupJson(const QList<Candidate> &candidates);

} // namespace zoradoza::cleanup
