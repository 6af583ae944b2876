#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>

#include <optional>
#include <utility>

namespace zoradoza::bench {

// Runs `task` to completion in the application's event loop and gives its result.
template<typename T>
T finish(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> value;
    auto wrapper = [&]() -> QCoro::Task<> {
        value.emplace(co_await std::move(task));
        loop.quit();
    };
    auto running = wrapper();
    if (!value)
        loop.exec();
    return std::move(*value);
}

} // namespace zoradoza::bench
