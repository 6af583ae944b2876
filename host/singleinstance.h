#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace zoradoza {

// Where the instance of this user listens: its private runtime folder when there is one (an
// absolute XDG_RUNTIME_DIR), else the temporary folder with the user id in the name.
QString singleInstanceName(const QString &runtimeDir, const QString &tempDir, uint userId);
// The same for this process.
QString singleInstanceName();

// One running program per user. The first launch listens on a local socket; a later launch
// finds it, asks it to show its window and stops.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    explicit SingleInstance(QString name = singleInstanceName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True: this process is the first and now listens. False: another instance runs and has
    // been asked to bring its window to the front. Throws Error when the socket cannot be
    // opened at all.
    bool claim();

Q_SIGNALS:
    // A later launch asked for the window.
    void activationRequested();

private:
    void accept();

    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace zoradoza
