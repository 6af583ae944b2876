#include "app/platform/error.h"
#include "host/command.h"
#include "tests/support/async.h"

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace zoradoza {
namespace {

QCoro::Task<CommandOutput> printing(CommandOutput output)
{
    // Finishes from the event loop, as a command waiting for a tool does.
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    co_return output;
}

QCoro::Task<CommandOutput> failing(std::exception_ptr error)
{
    std::rethrow_exception(error);
    co_return CommandOutput{};
}

TEST(CommandOutput, AFailureBecomesStatusThreeAndOneLine)
{
    const struct
    {
        const char *what;
        std::exception_ptr error;
        QByteArray err;
    } rows[] = {
        {"our own error, over lines", std::make_exception_ptr(Error(QStringLiteral("/bin/df: non parte\n  riprova"))),
         "Zoradoza: lettura non riuscita: /bin/df: non parte riprova\n"},
        {"any other exception", std::make_exception_ptr(std::runtime_error("catalogo\nrotto")),
         "Zoradoza: lettura non riuscita: catalogo rotto\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const CommandOutput output = test::await(commandOutput(failing(row.error), QT_TRANSLATE_NOOP("Main", "lettura non riuscita: %1")));
        EXPECT_EQ(output.status, 3);
        EXPECT_TRUE(output.out.isEmpty());
        EXPECT_EQ(output.err, row.err);
    }
}

TEST(CommandOutput, WhatTheWorkGivesIsPrintedAsItIs)
{
    const CommandOutput given{.status = 2, .out = "verdetto\n", .err = {}};
    const CommandOutput output = test::await(commandOutput(printing(given), QT_TRANSLATE_NOOP("Main", "lettura non riuscita: %1")));
    EXPECT_EQ(output.status, 2);
    EXPECT_EQ(output.out, given.out);
    EXPECT_TRUE(output.err.isEmpty());

    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> out(std::tmpfile(), &std::fclose);
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> err(std::tmpfile(), &std::fclose);
    EXPECT_EQ(printCommand(printing({.status = 1, .out = "uscita\n", .err = "errore\n"}), out.get(), err.get()), 1);
    const auto contents = [](std::FILE *file) {
        std::rewind(file);
        char buffer[64] = {};
        return QByteArray(buffer, qsizetype(std::fread(buffer, 1, sizeof buffer, file)));
    };
    EXPECT_EQ(contents(out.get()), "uscita\n");
    EXPECT_EQ(contents(err.get()), "errore\n");
}

} // namespace
} // namespace zoradoza
