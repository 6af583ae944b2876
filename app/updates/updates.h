#pragma once

#include "app/platform/runner.h"
#include "app/platform/site.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>

#include <chrono>
#include <optional>

namespace zoradoza {

// A newer version announced on the maker's web site.
struct Update
{
    QString version;
    QString url;
    QString notes;

    friend bool operator==(const Update &, const Update &) = default;
};

// The version document's text: "version" and "url" strings, "notes" a string, null or missing;
// none for anything else, including text that is not UTF-8.
std::optional<Update> parseVersionDocument(const QByteArray &body);

// True when `url` may be opened as the download: an https address on the host of `site`, the
// maker's web site. A file, a program, another scheme or another host is no download link: the
// desktop's opener would run or show whatever it names.
bool isDownloadLink(const QString &url, const QString &site);

// Fetches site + "/zoradoza/version.json" and returns the announced version when it is newer
// than the running one, read with `runner`'s tools, and its address is a download link. Never
// throws: every failure, including a server that stays silent for `timeout` or sends more than
// a version document could hold, gives none.
QCoro::Task<std::optional<Update>> checkForUpdate(Runner runner, QString site = siteUrl(),
                                                  std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The running app's version: on macOS the bundle's CFBundleShortVersionString (read with
// `runner`), on Linux the version the app was built as. One file per platform.
QCoro::Task<QString> currentVersion(Runner runner);

// The CFBundleShortVersionString of the bundle holding `executable` (in "Contents/MacOS"),
// read with plutil; empty when the tool fails. Throws Error when plutil cannot be started.
QCoro::Task<QString> bundleVersion(Runner runner, QString executable);

// True when `candidate` is greater than `current`, comparing the first three dotted numbers.
bool isNewer(QStringView candidate, QStringView current);

} // namespace zoradoza
