#pragma once

#include "app/cleanup/candidate.h"
#include "app/cleanup/clean.h"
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

// What an empty list says: nothing to clean, and what the scan looked for (`kinds`, how many
// kinds of data the catalog names; 0 when not known).
QString nothingToClean(qsizetype kinds);
// The question before cleaning `chosen`: one line per candidate with its size, then what
// happens to the kinds ticked: files go to the Trash, a tool's data is removed by the tool.
QString cleaningQuestion(const QList<Candidate> &chosen);
// The message after cleaning `chosen`, of which `untouched` were left alone: what went to the
// Trash and how to free that space, what the tools removed, and what was not touched.
QString cleaningReport(const QList<Candidate> &chosen, const QList<Untouched> &untouched);

// `Zoradoza cleanup` for people: one line per candidate (size, risk, label) in the given order,
// then the total "reali", which leaves reported-only candidates out, then one line per note
// of what the scan could not look at. An empty list says `nothingToClean(kinds)`.
QString cleanupText(const QList<Candidate> &candidates, const QStringList &notes = {}, qsizetype kinds = 0);
// `Zoradoza cleanup --json` for scripts: {"candidates": [{"label", "mode", "risk", "sizeBytes",
// "paths", "identifier", "cleanable", "after"}...], "total", "notes": [text...]}.
Json cleanupJson(const QList<Candidate> &candidates, const QStringList &notes = {});

} // namespace zoradoza::cleanup
