#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <utility>

class QProcess;

namespace zoradoza {

struct ToolResult
{
    int exitCode = 0;
    QString out;
    QString err;
};

// A tool that keeps printing while it runs: each whole line of its standard output is handed
// over as it comes (decoded as UTF-8, without its line break), its standard error is dropped.
// Stopping or destroying the stream kills the tool.
class ToolStream final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolStream)

public:
    ~ToolStream() override;
    // Kills the tool and waits a moment for it to go; no signal comes after.
    void stop();

Q_SIGNALS:
    void line(const QString &text);
    // The tool has exited, or could not be started.
    void ended();

private:
    friend class Runner;
    explicit ToolStream(QObject *parent);

    QProcess *m_process;
};

// Starts the system's tools by absolute path with an argument vector, never through a shell,
// in the C locale: a Terminal or a session in another language must not change how the tools
// print numbers (a decimal comma in sysctl's swap figures or ps's %cpu). A tool root is prefixed to every tool path (`/bin/ps` becomes `ROOT/bin/ps`), so tests and
// demonstrations drive the macOS path, or replay a recorded machine, with substitute tools.
// A small value: whoever runs tools is handed a copy by its owner (the host, or a test).
class Runner
{
public:
    Runner() = default;
    explicit Runner(QString toolRoot) : m_root(std::move(toolRoot)) {}

    const QString &toolRoot() const { return m_root; }
    // Where `tool` (an absolute path) is started from.
    QString path(const QString &tool) const { return m_root + tool; }

    // Runs `tool` with `args` and waits for it to exit. Throws Error naming the tool when it
    // cannot be started, or when it has not finished within `timeout` (it is then killed).
    // Output is decoded as UTF-8. Safe to await after the Runner is gone.
    QCoro::Task<ToolResult> run(const QString &tool, const QStringList &args,
                                std::optional<std::chrono::milliseconds> timeout = std::nullopt) const;
    // Runs `tool` with `args` to its end: true when it started and exited with status 0 (an
    // opener that opened what it was given). Safe to await after the Runner is gone.
    QCoro::Task<bool> succeeds(const QString &tool, const QStringList &args) const;
    // Starts `tool` without waiting and forgets it: for tools whose answer nobody reads
    // (a notification). A start failure is dropped.
    void runDetached(const QString &tool, const QStringList &args) const;
    // Starts `tool` as run() would, for a caller that reads its output while it streams. The
    // stream belongs to `parent`.
    ToolStream *stream(const QString &tool, const QStringList &args, QObject *parent) const;

private:
    QString m_root;
};

} // namespace zoradoza
