#pragma once

#include "platform/secure_store.h"

#include <QString>

// The platform's own secure storage through QtKeychain (Credential Manager on Windows, Secret Service
// on Linux). The plaintext fallback stays off: without a secure store every call fails.
class KeychainSecureStore : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("Zentrel KAVO"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};
