#pragma once

#include <QObject>

#include <array>
#include <csignal>

class QSocketNotifier;

namespace zoradoza {

// Turns SIGTERM and SIGINT into a Qt signal on the main thread, so the program can quit
// through its event loop and save what it holds. The signal handler only writes the signal's
// number to a pipe; the loop reads it. One instance at a time; the previous handlers come back
// when it is destroyed.
class QuitSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuitSignals)

public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void drain();

    static constexpr std::array<int, 2> m_signals{SIGTERM, SIGINT};
    std::array<struct sigaction, 2> m_previous{};
    int m_readEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace zoradoza
