#include "platform/cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>
#include <memory>

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        throw CipherError(QStringLiteral("تعذر تجهيز التشفير."));
    return ctx;
}

unsigned char* bytes(QByteArray& a) { return reinterpret_cast<unsigned char*>(a.data()); }
const unsigned char* bytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }

} // namespace

Cipher::Sealed AesGcmCipher::encrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& plain)
{
    const QString failed = QStringLiteral("تعذر تشفير البيانات المحلية.");
    if (key.size() != keySize || nonce.size() != nonceSize || plain.size() > std::numeric_limits<int>::max() - 16)
        throw CipherError(failed);
    CipherContext ctx = newContext();
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
        throw CipherError(failed);
    Sealed out;
    out.cipherText.resize(plain.size());
    int written = 0;
    if (!plain.isEmpty()
        && EVP_EncryptUpdate(ctx.get(), bytes(out.cipherText), &written, bytes(plain), int(plain.size())) != 1)
        throw CipherError(failed);
    int tail = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), bytes(out.cipherText) + written, &tail) != 1)
        throw CipherError(failed);
    out.cipherText.resize(written + tail);
    out.tag.resize(tagSize);
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, bytes(out.tag)) != 1)
        throw CipherError(failed);
    return out;
}

std::optional<QByteArray> AesGcmCipher::decrypt(const QByteArray& key, const QByteArray& nonce,
                                                const QByteArray& cipherText, const QByteArray& tag)
{
    if (key.size() != keySize || nonce.size() != nonceSize || tag.size() != tagSize
        || cipherText.size() > std::numeric_limits<int>::max() - 16)
        return std::nullopt;
    CipherContext ctx = newContext();
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
        return std::nullopt;
    QByteArray plain(cipherText.size(), Qt::Uninitialized);
    int written = 0;
    if (!cipherText.isEmpty()
        && EVP_DecryptUpdate(ctx.get(), bytes(plain), &written, bytes(cipherText), int(cipherText.size())) != 1)
        return std::nullopt;
    QByteArray tagCopy = tag; // the control call takes a non-const pointer
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, bytes(tagCopy)) != 1)
        return std::nullopt;
    int tail = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + written, &tail) != 1)
        return std::nullopt;
    plain.resize(written + tail);
    return plain;
}

QByteArray AesGcmCipher::randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(bytes(out), count) != 1)
        throw CipherError(QStringLiteral("تعذر توليد أرقام عشوائية آمنة."));
    return out;
}
