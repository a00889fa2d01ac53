#include "platform/keychain_secure_store.h"

#include "platform/secure_store_provider.h"

#include <QCoro/QCoroSignal>
#include <QScopeGuard>

#include <qt6keychain/keychain.h>

namespace {

template <class JobT>
std::unique_ptr<JobT, void (*)(JobT*)> makeJob(const QString& service, const QString& key)
{
    // The job is deleted later: its finished() signal is still being delivered when we resume.
    std::unique_ptr<JobT, void (*)(JobT*)> job(new JobT(service), [](JobT* j) { j->deleteLater(); });
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
#ifdef Q_OS_WIN
    // The Credential Manager names an entry by its key alone, and any program may use a key such as
    // "auth_token": the service goes in front, so that our entries are ours and show as ours.
    job->setKey(service + QLatin1Char('/') + key);
#else
    job->setKey(key);
#endif
    return job;
}

QCoro::Task<void> run(QKeychain::Job* job)
{
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

[[noreturn]] void fail(const QKeychain::Job& job, const QString& action)
{
    QString text = QStringLiteral("تعذر %1 في التخزين الآمن للنظام.").arg(action);
    if (job.error() == QKeychain::NoBackendAvailable || job.error() == QKeychain::NotImplemented)
        text = QStringLiteral("التخزين الآمن للنظام غير متاح على هذا الجهاز.");
    else if (job.error() == QKeychain::AccessDeniedByUser || job.error() == QKeychain::AccessDenied)
        text = QStringLiteral("رُفض الوصول إلى التخزين الآمن للنظام.");
    throw SecureStoreError(text);
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(*job, QStringLiteral("قراءة البيانات"));
    co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        fail(*job, QStringLiteral("حفظ البيانات"));
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(*job, QStringLiteral("حذف البيانات"));
}

const Provider<SecureStore> secureStoreProvider{"secureStore", [](ProviderContainer&) {
    return std::make_unique<KeychainSecureStore>();
}};
