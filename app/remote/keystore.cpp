#include "app/remote/keystore.h"

#include "app/platform/error.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace zoradoza {

namespace {

const QString service = QStringLiteral("Zoradoza");

// Runs a keychain job to its end. The job is kept (not auto-deleted) so its result can be read
// after `finished`; it starts from the event loop because a job that fails at once reports
// `finished` from inside start(), before the wait below is listening.
QCoro::Task<> finish(QKeychain::Job &job, QString key)
{
    job.setAutoDelete(false);
    job.setKey(key);
    QMetaObject::invokeMethod(&job, [&job] { job.start(); }, Qt::QueuedConnection);
    co_await qCoro(&job, &QKeychain::Job::finished);
}

Error keychainError(const QString &key, const QKeychain::Job &job)
{
    return Error(QStringLiteral("portachiavi (") + key + QStringLiteral("): ") + job.errorString());
}

} // namespace

QCoro::Task<std::optional<QString>> KeychainStore::read(QString key)
{
    QKeychain::ReadPasswordJob job(service);
    co_await finish(job, key);
    if (job.error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job.error() != QKeychain::NoError)
        throw keychainError(key, job);
    co_return job.textData();
}

QCoro::Task<> KeychainStore::write(QString key, QString value)
{
    QKeychain::WritePasswordJob job(service);
    job.setTextData(value);
    co_await finish(job, key);
    if (job.error() != QKeychain::NoError)
        throw keychainError(key, job);
}

QCoro::Task<> KeychainStore::remove(QString key)
{
    QKeychain::DeletePasswordJob job(service);
    co_await finish(job, key);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw keychainError(key, job);
}

QCoro::Task<std::optional<QString>> MemoryKeyStore::read(QString key)
{
    const auto it = m_values.constFind(key);
    co_return it == m_values.cend() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<> MemoryKeyStore::write(QString key, QString value)
{
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<> MemoryKeyStore::remove(QString key)
{
    m_values.remove(key);
    co_return;
}

} // namespace zoradoza
