#include "platform/cipher.h"

#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <openssl/rand.h>

#ifndef KAVO_CRYPTO_LINKED
#include <QLibrary>
#endif

#include <limits>
#include <memory>
#include <optional>
#include <type_traits>

namespace {

QString setupFailedText() { return QStringLiteral("تعذر تجهيز التشفير."); }

// The library calls the cipher makes. Outside Windows the library is opened at the first call, not
// with the program: nothing before the first paint needs it, and loading it with the program costs
// the start a millisecond and the process more than a megabyte. Windows links it.
struct Crypto {
    decltype(&EVP_CIPHER_CTX_new) ctxNew = nullptr;
    decltype(&EVP_CIPHER_CTX_free) ctxFree = nullptr;
    decltype(&EVP_CIPHER_CTX_ctrl) ctxCtrl = nullptr;
    decltype(&EVP_aes_256_gcm) aes256Gcm = nullptr;
    decltype(&EVP_EncryptInit_ex) encryptInit = nullptr;
    decltype(&EVP_EncryptUpdate) encryptUpdate = nullptr;
    decltype(&EVP_EncryptFinal_ex) encryptFinal = nullptr;
    decltype(&EVP_DecryptInit_ex) decryptInit = nullptr;
    decltype(&EVP_DecryptUpdate) decryptUpdate = nullptr;
    decltype(&EVP_DecryptFinal_ex) decryptFinal = nullptr;
    decltype(&RAND_bytes) randBytes = nullptr;
};

std::optional<Crypto> openCrypto()
{
#ifdef KAVO_CRYPTO_LINKED
    return Crypto{&EVP_CIPHER_CTX_new, &EVP_CIPHER_CTX_free, &EVP_CIPHER_CTX_ctrl, &EVP_aes_256_gcm,
                  &EVP_EncryptInit_ex, &EVP_EncryptUpdate,   &EVP_EncryptFinal_ex, &EVP_DecryptInit_ex,
                  &EVP_DecryptUpdate,  &EVP_DecryptFinal_ex, &RAND_bytes};
#else
    Crypto c;
    // The major version the headers are of, as the linker would have named it ("libcrypto.so.3").
    // Never unloaded: the process keeps what it resolved.
    auto* library = new QLibrary(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
    if (!library->load()) {
        delete library;
        return std::nullopt;
    }
    bool all = true;
    const auto take = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library->resolve(name));
        all = all && slot;
    };
    take(c.ctxNew, "EVP_CIPHER_CTX_new");
    take(c.ctxFree, "EVP_CIPHER_CTX_free");
    take(c.ctxCtrl, "EVP_CIPHER_CTX_ctrl");
    take(c.aes256Gcm, "EVP_aes_256_gcm");
    take(c.encryptInit, "EVP_EncryptInit_ex");
    take(c.encryptUpdate, "EVP_EncryptUpdate");
    take(c.encryptFinal, "EVP_EncryptFinal_ex");
    take(c.decryptInit, "EVP_DecryptInit_ex");
    take(c.decryptUpdate, "EVP_DecryptUpdate");
    take(c.decryptFinal, "EVP_DecryptFinal_ex");
    take(c.randBytes, "RAND_bytes");
    if (!all)
        return std::nullopt;
    return c;
#endif
}

// Opened once, by whichever thread asks first. A library that cannot be opened fails every call
// with an error, never with a "does not decrypt" answer: the store would take the file for one
// written under another key.
const Crypto& crypto()
{
    static const std::optional<Crypto> opened = openCrypto();
    if (!opened)
        throw CipherError(setupFailedText());
    return *opened;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext(const Crypto& c)
{
    CipherContext ctx(c.ctxNew(), c.ctxFree);
    if (!ctx)
        throw CipherError(setupFailedText());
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
    const Crypto& c = crypto();
    CipherContext ctx = newContext(c);
    if (c.encryptInit(ctx.get(), c.aes256Gcm(), nullptr, nullptr, nullptr) != 1
        || c.ctxCtrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1
        || c.encryptInit(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
        throw CipherError(failed);
    Sealed out;
    out.cipherText.resize(plain.size());
    int written = 0;
    if (!plain.isEmpty() && c.encryptUpdate(ctx.get(), bytes(out.cipherText), &written, bytes(plain), int(plain.size())) != 1)
        throw CipherError(failed);
    int tail = 0;
    if (c.encryptFinal(ctx.get(), bytes(out.cipherText) + written, &tail) != 1)
        throw CipherError(failed);
    out.cipherText.resize(written + tail);
    out.tag.resize(tagSize);
    if (c.ctxCtrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, bytes(out.tag)) != 1)
        throw CipherError(failed);
    return out;
}

std::optional<QByteArray> AesGcmCipher::decrypt(const QByteArray& key, const QByteArray& nonce,
                                                const QByteArray& cipherText, const QByteArray& tag)
{
    if (key.size() != keySize || nonce.size() != nonceSize || tag.size() != tagSize
        || cipherText.size() > std::numeric_limits<int>::max() - 16)
        return std::nullopt;
    const Crypto& c = crypto();
    CipherContext ctx = newContext(c);
    if (c.decryptInit(ctx.get(), c.aes256Gcm(), nullptr, nullptr, nullptr) != 1
        || c.ctxCtrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1
        || c.decryptInit(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
        return std::nullopt;
    QByteArray plain(cipherText.size(), Qt::Uninitialized);
    int written = 0;
    if (!cipherText.isEmpty()
        && c.decryptUpdate(ctx.get(), bytes(plain), &written, bytes(cipherText), int(cipherText.size())) != 1)
        return std::nullopt;
    QByteArray tagCopy = tag; // the control call takes a non-const pointer
    if (c.ctxCtrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, bytes(tagCopy)) != 1)
        return std::nullopt;
    int tail = 0;
    if (c.decryptFinal(ctx.get(), bytes(plain) + written, &tail) != 1)
        return std::nullopt;
    plain.resize(written + tail);
    return plain;
}

QByteArray AesGcmCipher::randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && crypto().randBytes(bytes(out), count) != 1)
        throw CipherError(QStringLiteral("تعذر توليد أرقام عشوائية آمنة."));
    return out;
}
