#include "app/platform/networkread.h"

#include "app/platform/error.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QNetworkReply>

#include <chrono>
#include <memory>

namespace zoradoza {

QCoro::Task<QByteArray> readAnswer(QNetworkReply *reply, qint64 limit)
{
    const auto tooLarge = std::make_shared<bool>(false);
    const auto check = [reply, limit, tooLarge](qint64 bytes) {
        if (bytes > limit && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    };
    // The connections end with this wait.
    QObject watch;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &watch,
                     [reply, check] { check(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &watch, [check](qint64 received, qint64) { check(received); });
    co_await reply;
    // The reply may have ended inside its own abort() (the size limit above, or the transfer
    // timeout), which goes on touching the reply after it signals the end: the caller, which
    // deletes the reply, resumes only once the event loop has taken over again.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (*tooLarge) {
        throw Error(reply->url().toDisplayString() + QStringLiteral(": risposta troppo grande (oltre ")
                    + QString::number(limit) + QStringLiteral(" byte)"));
    }
    co_return reply->readAll();
}

} // namespace zoradoza
