/*
 * Does the least work a save or a read of the encrypted store needs, so that measured times can be
 * set against it. floorSave turns the content into text, encrypts it, wraps it in a Base64
 * envelope and replaces the file; floorRead goes the other way and ends with a scan of the text.
 * The two share the exact spelling of the envelope, since the reader finds its members by text
 * search and not by parsing.
 */
#pragma once

// The physical floor of the offline store's work, shared by the benchmarks that compare with it:
// what any store of the same content must do at the least, without the client's own code.
#include "platform/cipher.h"
#include "shared/models/json_read.h"

#include <QByteArray>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace floorwork {

// Sorts its own copy, so the caller's samples keep their order. An even count takes the upper of
// the two middle values: 1, 2, 3, 4 gives 3. No samples give 0.
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// A plain JSON writer: no validation, one growing buffer.
inline void plainWrite(const Json& v, std::string& out)
{
    // Room for the longest number, a double of 24 characters, and for a six-character escape with
    // its terminator.
    char buf[32];
    switch (v.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, value] : v.items()) {
            if (!first)
                out += ',';
            first = false;
            // The key goes through the string case, so it is quoted and escaped as values are.
            plainWrite(Json(key), out);
            out += ':';
            plainWrite(value, out);
        }
        out += '}';
        break;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json& e : v) {
            if (!first)
                out += ',';
            first = false;
            plainWrite(e, out);
        }
        out += ']';
        break;
    }
    case Json::value_t::string: {
        out += '"';
        for (char c : v.get_ref<const std::string&>()) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
                out += buf;
            } else {
                out += c;
            }
        }
        out += '"';
        break;
    }
    case Json::value_t::number_integer:
        // to_chars writes no terminator; the end pointer it returns sets how much is appended.
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v.get<std::int64_t>()).ptr);
        break;
    case Json::value_t::number_unsigned:
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v.get<std::uint64_t>()).ptr);
        break;
    case Json::value_t::number_float: {
        // The shortest form of a whole double has no point: 5.0 comes out as 5 and gets .0 added,
        // so that it reads back as a float. 1e+30 has its exponent and stays.
        char* end = std::to_chars(buf, buf + sizeof buf, v.get<double>()).ptr;
        out.append(buf, std::size_t(end - buf));
        if (std::find_if(buf, end, [](char c) { return c == '.' || c == 'e'; }) == end)
            out += ".0";
        break;
    }
    case Json::value_t::boolean:
        out += v.get<bool>() ? "true" : "false";
        break;
    default:
        out += "null";
    }
}

// One plain pass over JSON text: strings and their escapes are stepped over, structure counted.
inline std::size_t plainScan(const QByteArray& text)
{
    // Counts opening quotes, commas, colons and opening brackets: {"a":"b"} gives 4. Numbers and
    // literals add nothing of their own.
    std::size_t tokens = 0;
    bool inString = false;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
            ++tokens;
        } else if (c == ',' || c == ':' || c == '{' || c == '[') {
            ++tokens;
        }
    }
    return tokens;
}

inline void writeSynced(const std::string& path, const QByteArray& bytes)
{
    // The bytes go to a neighbouring name and are synced before the rename puts them in place of
    // the old file. The sync is reached only after a full write.
    const std::string tmp = path + ".floor";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, bytes.constData(), std::size_t(bytes.size())) != bytes.size() || ::fdatasync(fd) != 0)
        std::fprintf(stderr, "floor write failed\n");
    ::close(fd);
    ::rename(tmp.c_str(), path.c_str());
}

inline QByteArray readWhole(const std::string& path)
{
    QByteArray out;
    const int fd = ::open(path.c_str(), O_RDONLY);
    // The end offset is the size; the position must go back to the start before the read.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    out.resize(size);
    if (::read(fd, out.data(), std::size_t(size)) != size)
        std::fprintf(stderr, "floor read failed\n");
    ::close(fd);
    return out;
}


// A save's floor: the plain writer, AES-256-GCM, Base64, the envelope, a synced write and rename.
inline void floorSave(Cipher& cipher, const QByteArray& key, const Json& content, const std::string& path)
{
    std::string text;
    text.reserve(1 << 16);
    plainWrite(content, text);
    const QByteArray nonce = cipher.randomBytes(12);
    const auto sealed = cipher.encrypt(key, nonce, QByteArray::fromStdString(text));
    QByteArray env;
    // Base64 makes 4 characters of 3 bytes, so 3000 bytes need 4000; the 128 covers the nonce, the
    // tag and the member names.
    env.reserve(sealed.cipherText.size() * 4 / 3 + 128);
    env += "{\"nonce\":\"" + nonce.toBase64() + "\",\"cipher_text\":\"";
    env += sealed.cipherText.toBase64();
    env += "\",\"mac\":\"" + sealed.tag.toBase64() + "\"}";
    writeSynced(path, env);
}

// A read's floor: the file, Base64 decoding, AES-256-GCM decryption and one plain pass over the text.
inline std::size_t floorRead(Cipher& cipher, const QByteArray& key, const std::string& path)
{
    const QByteArray file = readWhole(path);
    auto member = [&](const char* open) {
        // The value starts right after the opening text and runs to the next quote, which Base64
        // never contains. A space after the colon would break the match.
        const qsizetype a = file.indexOf(open) + qsizetype(std::strlen(open));
        return QByteArray::fromBase64(file.mid(a, file.indexOf('"', a) - a));
    };
    const auto plain = cipher.decrypt(key, member("\"nonce\":\""), member("\"cipher_text\":\""), member("\"mac\":\""));
    // A failed decryption answers 0 tokens.
    return plain ? plainScan(*plain) : 0;
}

} // namespace floorwork
