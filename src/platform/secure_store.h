#pragma once

#include "shared/errors/error_text.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

// The platform's secure key-value store, private to the user's account.
class SecureStoreError : public kavo::UserFacingError {
public:
    using UserFacingError::UserFacingError;
};

class SecureStore {
public:
    virtual ~SecureStore() = default;
    // nullopt: no such entry. Any other failure throws SecureStoreError.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Deleting a missing entry succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

// In-memory store for tests, with switches that make each kind of call fail.
class MemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    QHash<QString, QString> values;
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    int readCount = 0;
    int writeCount = 0;
};
