#pragma once

#include "app/platform/error.h"

#include <QCoro/QCoroTask>
#include <QCoroFuture>
#include <QEventLoop>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <utility>
#include <variant>

namespace zoradoza::cleanup {

namespace detail {

// A worker's result, or the text of the failure that voided it: an Error cannot cross a QFuture.
template<typename Result>
using Outcome = std::variant<Result, QString>;

template<typename Result, typename Input>
QCoro::Task<> runInto(QCoro::Task<Result> (*work)(Input), Input input, std::optional<Outcome<Result>> &outcome,
                      QEventLoop &loop)
{
    try {
        outcome = co_await work(std::move(input));
    } catch (const Error &error) {
        outcome = error.message();
    } catch (const std::exception &error) {
        outcome = QString::fromUtf8(error.what());
    }
    loop.quit();
}

// Runs in the worker thread: the work waits for its child processes in an event loop of this
// thread's own.
template<typename Result, typename Input>
Outcome<Result> runInWorker(QCoro::Task<Result> (*work)(Input), Input input)
{
    QEventLoop loop;
    std::optional<Outcome<Result>> outcome;
    const QCoro::Task<> running = runInto(work, std::move(input), outcome, loop);
    if (!outcome)
        loop.exec();
    return std::move(*outcome);
}

} // namespace detail

// Runs `work(input)` in a background worker with an event loop of its own and hands back its
// result, or rethrows its failure here as Error. The input is moved into the worker and the
// result copied back; nothing else is shared. Await it from the interface thread.
template<typename Result, typename Input>
QCoro::Task<Result> inWorker(QCoro::Task<Result> (*work)(Input), Input input)
{
    const detail::Outcome<Result> outcome = co_await QtConcurrent::run(detail::runInWorker<Result, Input>, work,
                                                                       std::move(input));
    if (const auto *error = std::get_if<QString>(&outcome))
        throw Error(*error);
    co_return std::get<Result>(outcome);
}

} // namespace zoradoza::cleanup
