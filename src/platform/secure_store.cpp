/*
 * Keeps entries in a hash and fails on demand; an error thrown in these coroutines reaches the
 * caller when the task is awaited.
 */
#include "platform/secure_store.h"

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key)
{
    // Raised before the failure switch is tested, so failed attempts count too.
    ++readCount;
    if (failReads)
        throw SecureStoreError(QStringLiteral("تعذر الوصول إلى التخزين الآمن."));
    auto it = values.constFind(key);
    if (it == values.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> MemorySecureStore::write(QString key, QString value)
{
    ++writeCount;
    if (failWrites)
        throw SecureStoreError(QStringLiteral("تعذر الوصول إلى التخزين الآمن."));
    values.insert(key, value);
    // Without a `co_return` this would be no coroutine.
    co_return;
}

QCoro::Task<void> MemorySecureStore::remove(QString key)
{
    if (failRemoves)
        throw SecureStoreError(QStringLiteral("تعذر الوصول إلى التخزين الآمن."));
    values.remove(key);
    co_return;
}
