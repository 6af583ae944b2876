#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>

class QNetworkReply;

namespace zoradoza {

// Waits for `reply` to end and returns its body. An answer that announces or brings more than
// `limit` bytes is aborted as soon as it does, and Error is thrown: a hostile or broken server
// cannot fill the memory. A reply that ends otherwise is left for the caller to judge (status,
// error).
QCoro::Task<QByteArray> readAnswer(QNetworkReply *reply, qint64 limit);

} // namespace zoradoza
