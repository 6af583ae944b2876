#pragma once

#include "app/platform/places.h"

#include <QObject>
#include <QString>

class QLocalServer;

namespace zoradoza {

// The folder that holds this user's instance socket: "zoradoza" in the private runtime folder
// when there is one (an absolute XDG_RUNTIME_DIR), else "zoradoza-<uid>" in the temporary
// folder, which every user shares.
QString singleInstanceFolder(const QString &runtimeDir, const QString &tempDir, uint userId);
// The same for the user of `places`.
QString singleInstanceFolder(const Places &places);

// One running program per user. The first launch listens on a local socket in a folder only its
// user may enter; a later launch of the same user finds it, asks it to show its window and
// stops. Nobody else can take the place: the folder must belong to the user and be closed to
// others, and a launch hands over only to a process of its own user.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    explicit SingleInstance(QString folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True: this process is the first and now listens. False: another instance of this user
    // runs and has been asked to bring its window to the front. Throws Error when the folder is
    // not this user's own (another user made it, or it is a link) or the socket cannot be opened.
    bool claim();

Q_SIGNALS:
    // A later launch asked for the window.
    void activationRequested();

private:
    void accept();

    QString m_folder;
    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace zoradoza
