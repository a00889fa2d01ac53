#pragma once

#include "shared/models/json_read.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <string_view>
#include <vector>

// The store file's text forms without a general JSON pass. The file is rewritten on every save and
// read on every call, so its JSON and Base64 work is most of each operation's time; these helpers
// cut it to one quick validating scan, and everything they do not recognise goes to the general
// parser, which stays the rule for what a file means.
namespace kavo::storetext {

// The envelope exactly as this client writes it: {"nonce":"…","cipher_text":"…","mac":"…"}, no white
// space. Each view is a member's Base64 text; nullopt for any other layout.
struct EnvelopeText {
    QByteArrayView nonce;
    QByteArrayView cipherText;
    QByteArrayView mac;
};
std::optional<EnvelopeText> splitEnvelope(QByteArrayView file);
// The same bytes as the general writer gives for an object of these three members in this order.
QByteArray joinEnvelope(const QByteArray& nonce, const QByteArray& cipherText, const QByteArray& mac);

// One member of an object held as text: its key as written (with quotes) and its value's text.
struct Member {
    QByteArrayView key;
    QByteArrayView value;
};

// A JSON object's members in order after one validating pass; nullopt when the text is not a JSON
// object this scanner accepts, or has white space outside strings (a layout other than the compact
// one the client writes). Views point into `text`.
std::optional<std::vector<Member>> splitObject(QByteArrayView text);
// A JSON array's elements in the same way.
std::optional<std::vector<QByteArrayView>> splitArray(QByteArrayView text);

// The value that the general parser would give for `text`, built in one pass; nullopt where this
// parser declines (an out-of-range number, deep nesting, a byte order mark...) and the general parser
// must decide.
std::optional<Json> parse(QByteArrayView text);

// The text between the quotes of a JSON string that holds no escape; nullopt otherwise.
std::optional<QByteArrayView> plainString(QByteArrayView value);

// A map of top-level members edited as text: unchanged members keep their bytes, so a save costs
// a scan of what it keeps and the writing of what it changes.
class ContentText {
public:
    // nullopt as for splitObject, and for a key written twice.
    static std::optional<ContentText> split(QByteArray plain);

    // The value's text; nullopt when the key is absent.
    std::optional<QByteArrayView> find(std::string_view key) const;
    // Replaces the value in place, or appends the member at the end.
    void set(std::string_view key, QByteArray value);
    QByteArray join() const;

private:
    struct Entry {
        QByteArrayView key;   // as written, with quotes
        std::string name;     // the key's text
        QByteArrayView value; // into m_plain, unless `owned` holds the new value
        QByteArray owned;
        bool replaced = false;
    };
    QByteArray m_plain;
    std::vector<Entry> m_entries;
};

} // namespace kavo::storetext
