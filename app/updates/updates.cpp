#include "app/updates/updates.h"

#include "app/platform/networkread.h"
#include "app/platform/runner.h"
#include "app/platform/toolpaths.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <array>
#include <memory>

namespace zoradoza {

namespace {

// The version document is a few hundred bytes; anything far larger is not one.
constexpr qint64 largestDocument = 64 * 1024;

// The first three numbers of a dotted version; a piece's build suffix after "+" is ignored and
// a piece that is not a number counts as 0.
std::array<qint64, 3> versionNumbers(QStringView version)
{
    std::array<qint64, 3> numbers{};
    qsizetype position = 0;
    for (const QStringView piece : version.tokenize(u'.')) {
        if (position == 3)
            break;
        const qsizetype plus = piece.indexOf(u'+');
        bool ok = false;
        const qint64 number = (plus < 0 ? piece : piece.first(plus)).toLongLong(&ok);
        numbers[position++] = ok ? number : 0;
    }
    return numbers;
}

} // namespace

std::optional<Update> parseVersionDocument(const QByteArray &body)
{
    if (!body.isValidUtf8())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(u"version");
    const QJsonValue url = object.value(u"url");
    const QJsonValue notes = object.value(u"notes");
    if (!version.isString() || !url.isString() || !(notes.isString() || notes.isNull() || notes.isUndefined()))
        return std::nullopt;
    return Update{.version = version.toString(), .url = url.toString(), .notes = notes.toString()};
}

QCoro::Task<std::optional<Update>> checkForUpdate(Runner runner, QString site, std::chrono::milliseconds timeout)
{
    try {
        // One client per check, closed when the check ends, whichever way it ends.
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(site + QStringLiteral("/zoradoza/version.json")));
        request.setTransferTimeout(static_cast<int>(timeout.count()));
        const std::unique_ptr<QNetworkReply> reply(manager.get(request));
        const QByteArray body = co_await readAnswer(reply.get(), largestDocument);
        if (reply->error() != QNetworkReply::NoError
            || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            co_return std::nullopt;
        std::optional<Update> update = parseVersionDocument(body);
        if (!update || !isDownloadLink(update->url, site))
            co_return std::nullopt;
        const QString current = co_await currentVersion(runner);
        if (isNewer(update->version, current))
            co_return update;
    } catch (const std::exception &) {
        // An answer too large, a version tool that cannot be started: no banner, like any other
        // failure.
    }
    co_return std::nullopt;
}

bool isDownloadLink(const QString &url, const QString &site)
{
    const QUrl link(url, QUrl::StrictMode);
    const QString host = QUrl(site).host();
    return link.isValid() && link.scheme() == u"https" && !host.isEmpty() && link.host() == host;
}

QCoro::Task<QString> bundleVersion(Runner runner, QString executable)
{
    const QString contents = QFileInfo(QFileInfo(executable).path()).path();
    const QStringList args{QStringLiteral("-extract"), QStringLiteral("CFBundleShortVersionString"),
                           QStringLiteral("raw"), contents + QStringLiteral("/Info.plist")};
    const ToolResult result = co_await runner.run(tool::plutil, args);
    co_return result.out.trimmed();
}

bool isNewer(QStringView candidate, QStringView current)
{
    return versionNumbers(candidate) > versionNumbers(current);
}

} // namespace zoradoza
