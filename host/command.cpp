#include "host/command.h"

#include "app/platform/error.h"
#include "app/platform/printable.h"

#include <QCoreApplication>
#include <QString>

#include <exception>

namespace zoradoza {

namespace {

QString reasonOf(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->message();
    return QString::fromUtf8(error.what());
}

void write(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

QCoro::Task<CommandOutput> commandOutput(QCoro::Task<CommandOutput> work, const char *failure)
{
    try {
        co_return co_await std::move(work);
    } catch (const std::exception &error) {
        // A path or a tool's message may span lines; the message stays one line.
        const QString reason = printable(reasonOf(error).simplified());
        co_return CommandOutput{
            .status = 3,
            .err = (u"Zoradoza: " + QCoreApplication::translate("Main", failure).arg(reason) + u'\n').toUtf8()};
    }
}

int printCommand(QCoro::Task<CommandOutput> command, std::FILE *out, std::FILE *err)
{
    const CommandOutput output = QCoro::waitFor(std::move(command));
    // Whatever a command prints, no control sequence from a name or a path reaches the terminal.
    write(out, printableLines(output.out));
    write(err, printableLines(output.err));
    return output.status;
}

} // namespace zoradoza
