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
// `bytes` as a size line shows it (gb: tenths of a gibibyte from one on, whole mebibytes
// below), so that a total adds up what its lines show.
qint64 asShown(qint64 bytes);
// The total of the cleanable `candidates` as their lines show it: the header and the button.
qint64 shownTotal(const QList<Candidate> &candidates);
// "4 MB condivisi con file fuori: svuotare il Cestino non li libera."
QString sharedText(qint64 bytes);
// "Non lo tocco: " and why the scan refused a candidate.
QString refusalText(const QString &refusal);

// The clean button's text for the ticked `selected`: what it does, what the tools free at once
// and what goes to the Trash; it promises nothing the Trash keeps.
QString cleanButtonText(const QList<Candidate> &selected);
// The title of the question before cleaning `chosen`: the same amounts, and that the Trash's
// share is freed when the Trash is emptied.
QString cleaningTitle(const QList<Candidate> &chosen);
// The question before cleaning `chosen`: one line per candidate with its size (and what of it
// is shared with files outside), then what happens to the kinds ticked: files go to the Trash,
// a tool's data is removed by the tool, and what emptying the Trash will not free.
QString cleaningQuestion(const QList<Candidate> &chosen);
// The message after cleaning `chosen`, of which `untouched` were not cleaned: what the tools
// removed, what went to the Trash and that emptying it frees the space, what of that is shared
// with files outside, what was not touched and what could not be put back (with where it is).
QString cleaningReport(const QList<Candidate> &chosen, const QList<Untouched> &untouched);

// `Zoradoza cleanup` for people: one line per candidate (size, risk, label, what is shared with
// files outside, why it is refused) in the given order, then the total "reali" of the lines
// as shown, which leaves reported-only and refused candidates out, what of it is shared, then
// one line per note of what the scan could not look at. An empty list says
// `nothingToClean(kinds)`.
QString cleanupText(const QList<Candidate> &candidates, const QStringList &notes = {}, qsizetype kinds = 0);
// `Zoradoza cleanup --json` for scripts: {"candidates": [{"label", "mode", "risk", "sizeBytes",
// "sharedBytes", "paths", "identifier", "cleanable", "refusal", "after"}...], "total", "shared",
// "notes": [text...]}. "sizeBytes" is, as always, the space that cleaning gives back (once the
// Trash is emptied, for files); "sharedBytes" the blocks of files that also have a link outside
// the candidate, which go to the Trash but are not freed; "total" and "shared" add them up over
// the cleanable candidates; "refusal" says why a candidate is never cleaned (null: it may be).
Json cleanupJson(const QList<Candidate> &candidates, const QStringList &notes = {});

} // namespace zoradoza::cleanup
