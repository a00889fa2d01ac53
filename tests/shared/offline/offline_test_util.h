/*
 * Reads and makes encrypted envelopes for the offline tests: a JSON object whose nonce,
 * cipher_text and mac are base64 texts around AES-256-GCM data. One function takes a file through
 * decoding, decryption and parsing of the content; the other goes the opposite way but returns the
 * bytes and leaves writing them to the caller.
 */
#pragma once

#include "shared/models/json_read.h"
#include "support/task_runner.h"

#include <QCoro/QCoroTask>
#include <QFile>

#include <openssl/evp.h>

#include <exception>
#include <optional>

// Plain OpenSSL, independent of the client's cipher: opens an envelope file with a key.
struct OpenedEnvelope {
    Json envelope;
    QByteArray nonce, cipherText, mac, plain;
    Json content;
};

// An unreadable file, bad JSON, a missing member, a wrong length, a failed tag check and content
// that is not JSON all give nullopt, so a caller cannot tell them apart.
inline std::optional<OpenedEnvelope> openEnvelopeFile(const QString& path, const QByteArray& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    OpenedEnvelope out;
    try {
        out.envelope = Json::parse(file.readAll().toStdString());
        auto member = [&](const char* k) {
            return QByteArray::fromBase64(QByteArray::fromStdString(out.envelope.at(k).get<std::string>()));
        };
        out.nonce = member("nonce");
        out.cipherText = member("cipher_text");
        out.mac = member("mac");
    } catch (const Json::exception&) {
        return std::nullopt;
    }
    // OpenSSL gets bare pointers and reads 32, 12 and 16 bytes whatever the arrays hold, so the
    // lengths are checked first.
    if (key.size() != 32 || out.nonce.size() != 12 || out.mac.size() != 16)
        return std::nullopt;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    out.plain.resize(out.cipherText.size());
    int n = 0, tail = 0;
    auto u = [](const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); };
    // The order matters: nonce length before the nonce, tag before the final call, which compares
    // it. The update already fills plain before that check, so nothing is returned until the final
    // call succeeds.
    bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1
        && EVP_DecryptInit_ex(ctx, nullptr, nullptr, u(key), u(out.nonce)) == 1
        && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.plain.data()), &n, u(out.cipherText),
                             int(out.cipherText.size())) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<char*>(out.mac.constData())) == 1
        && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.plain.data()) + n, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    try {
        out.content = Json::parse(out.plain.toStdString());
    } catch (const Json::exception&) {
        return std::nullopt;
    }
    return out;
}

// Seals a content text into an envelope the way a well-behaved writer would (for files the store
// itself would never write, such as a content map that is not an object).
inline QByteArray sealEnvelope(const QByteArray& key, const QByteArray& plain, const QByteArray& nonce)
{
    // The key must have 32 bytes and the nonce 12, since only their pointers are passed on.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    QByteArray cipherText(plain.size(), '\0');
    QByteArray tag(16, '\0');
    int n = 0, tail = 0;
    auto u = [](const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); };
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr);
    EVP_EncryptInit_ex(ctx, nullptr, nullptr, u(key), u(nonce));
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipherText.data()), &n, u(plain), int(plain.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cipherText.data()) + n, &tail);
    // GCM has the tag ready only after the final call.
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag.data());
    EVP_CIPHER_CTX_free(ctx);
    Json env = Json::object();
    env["nonce"] = nonce.toBase64().toStdString();
    env["cipher_text"] = cipherText.toBase64().toStdString();
    env["mac"] = tag.toBase64().toStdString();
    return QByteArray::fromStdString(env.dump());
}
