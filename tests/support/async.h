#pragma once

#include "tests/support/printers.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <exception>
#include <optional>

namespace zoradoza::test {

// Runs a coroutine to completion inside an event loop. A hang fails the test after
// `timeoutMs` instead of freezing the run; an exception the task throws is rethrown here.
template<typename T>
T await(QCoro::Task<T> task, int timeoutMs = 15000)
{
    QEventLoop loop;
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    auto wrapper = [&]() -> QCoro::Task<> {
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = wrapper();
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.quit(); });
        loop.exec();
    }
    if (!done)
        throw std::runtime_error("coroutine did not finish in time");
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

inline void await(QCoro::Task<> task, int timeoutMs = 15000)
{
    auto wrapped = [](QCoro::Task<> inner) -> QCoro::Task<bool> {
        co_await std::move(inner);
        co_return true;
    };
    await(wrapped(std::move(task)), timeoutMs);
}

// Spins the event loop until `condition` holds or `timeoutMs` passes; returns the condition.
template<typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 10000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.quit(); });
    poll.start(10);
    if (!condition())
        loop.exec();
    return condition();
}

} // namespace zoradoza::test
