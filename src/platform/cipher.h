#pragma once

#include "shared/errors/error_text.h"

#include <QByteArray>

#include <optional>

// Authenticated encryption for local data: AES-256-GCM (32-byte key, 12-byte nonce, 16-byte tag,
// no associated data) and the secure random source that draws keys and nonces.
class CipherError : public kavo::UserFacingError {
public:
    using UserFacingError::UserFacingError;
};

class Cipher {
public:
    static constexpr int keySize = 32;
    static constexpr int nonceSize = 12;
    static constexpr int tagSize = 16;

    struct Sealed {
        QByteArray cipherText;
        QByteArray tag;
    };

    virtual ~Cipher() = default;
    // Throws CipherError when the key or nonce has the wrong size or the library fails.
    virtual Sealed encrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& plain) = 0;
    // nullopt when the tag does not match (wrong key, altered bytes) or a size is wrong.
    virtual std::optional<QByteArray> decrypt(const QByteArray& key, const QByteArray& nonce,
                                              const QByteArray& cipherText, const QByteArray& tag) = 0;
    // Bytes from the cryptographically secure source; throws CipherError when it fails.
    virtual QByteArray randomBytes(int count) = 0;
};

// OpenSSL 3 implementation.
class AesGcmCipher : public Cipher {
public:
    Sealed encrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& plain) override;
    std::optional<QByteArray> decrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& cipherText,
                                      const QByteArray& tag) override;
    QByteArray randomBytes(int count) override;
};
