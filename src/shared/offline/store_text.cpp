/*
 * Reads and writes the store's JSON as text. The Reader class walks UTF-8 bytes once; its skip
 * path only validates and moves on, while its value path also builds a Json. splitObject and
 * splitArray use the skip path to cut a compact text into views, parse uses the value path, and
 * ContentText keeps such views over a buffer it owns, so that join copies unchanged members byte
 * for byte. Views own nothing, so the bytes they point into must outlive them. Input that does not
 * fit gives nullopt rather than a partial result.
 */
#include "shared/offline/store_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace kavo::storetext {

namespace {

// Kept below the general parser's bound so that anything near it is left to that parser.
constexpr int maxDepth = 150;

// A strict RFC 8259 reader over UTF-8. It accepts a subset of what the general parser accepts and,
// when building, gives the same values: integers as signed (negative) or unsigned, other numbers as
// doubles, keys met twice keeping their first place and their last value.
class Reader {
public:
    Reader(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    bool atEnd() const { return m_p == m_end; }
    bool sawSpace() const { return m_sawSpace; }
    const char* pos() const { return m_p; }

    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')) {
            ++m_p;
            // Stays set for the rest of the scan, which is how splitObject and splitArray refuse a
            // text that is not compact; parse ignores it.
            m_sawSpace = true;
        }
    }

    bool eat(char c)
    {
        skipSpace();
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    bool peek(char c)
    {
        skipSpace();
        return m_p != m_end && *m_p == c;
    }

    // Validates one value and moves past it.
    bool skipValue(int depth)
    {
        skipSpace();
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{': {
            // Depth counts the containers already open: with parse starting at 0, the 150th nested
            // bracket (depth 149) passes and the 151st is refused. The bound also limits how much
            // stack this recursion can take.
            if (depth >= maxDepth)
                return false;
            ++m_p;
            // An empty object is settled here, because the loop below demands a member; for the
            // same reason {"a":1,} fails, since a comma must be followed by another key.
            if (eat('}'))
                return true;
            do {
                skipSpace();
                if (!string(nullptr) || !eat(':') || !skipValue(depth + 1))
                    return false;
            } while (eat(','));
            return eat('}');
        }
        case '[': {
            if (depth >= maxDepth)
                return false;
            ++m_p;
            if (eat(']'))
                return true;
            do {
                if (!skipValue(depth + 1))
                    return false;
            } while (eat(','));
            return eat(']');
        }
        case '"':
            return string(nullptr);
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            return number(nullptr);
        }
    }

    bool value(Json& out, int depth)
    {
        skipSpace();
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{': {
            if (depth >= maxDepth)
                return false;
            ++m_p;
            out = Json::object();
            if (eat('}'))
                return true;
            std::string key;
            do {
                skipSpace();
                key.clear();
                if (!string(&key) || !eat(':'))
                    return false;
                // The member is in place before its value is read, so a failure leaves a
                // half-built tree in `out`, which callers must drop as parse does.
                if (!value(out[key], depth + 1))
                    return false;
            } while (eat(','));
            return eat('}');
        }
        case '[': {
            if (depth >= maxDepth)
                return false;
            ++m_p;
            out = Json::array();
            if (eat(']'))
                return true;
            do {
                out.push_back(Json());
                if (!value(out.back(), depth + 1))
                    return false;
            } while (eat(','));
            return eat(']');
        }
        case '"': {
            std::string s;
            if (!string(&s))
                return false;
            out = std::move(s);
            return true;
        }
        case 't':
            out = true;
            return word("true");
        case 'f':
            out = false;
            return word("false");
        case 'n':
            out = nullptr;
            return word("null");
        default:
            return number(&out);
        }
    }

private:
    bool word(const char* w)
    {
        const std::size_t n = std::strlen(w);
        // The length test comes first so that memcmp cannot read past the end. What follows the
        // word is left to the caller: truex matches here and then fails at the x.
        if (std::size_t(m_end - m_p) < n || std::memcmp(m_p, w, n) != 0)
            return false;
        m_p += n;
        return true;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    bool number(Json* out)
    {
        const char* start = m_p;
        if (m_p != m_end && *m_p == '-')
            ++m_p;
        if (m_p == m_end || !digit(*m_p))
            return false;
        // A leading zero stands alone: 012 stops after the 0, and the caller then fails on the 1,
        // where it expects a comma, a closing bracket or the end.
        if (*m_p == '0')
            ++m_p;
        else
            while (m_p != m_end && digit(*m_p))
                ++m_p;
        bool integer = true;
        if (m_p != m_end && *m_p == '.') {
            integer = false;
            ++m_p;
            if (m_p == m_end || !digit(*m_p))
                return false;
            while (m_p != m_end && digit(*m_p))
                ++m_p;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            integer = false;
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p == m_end || !digit(*m_p))
                return false;
            while (m_p != m_end && digit(*m_p))
                ++m_p;
        }
        // Skipping checks only the form, so 1e999 passes skipValue but makes value fail, as
        // from_chars reports it out of range.
        if (!out)
            return true;
        if (integer) {
            if (*start == '-') {
                std::int64_t v = 0;
                const auto r = std::from_chars(start, m_p, v);
                if (r.ec == std::errc() && r.ptr == m_p) {
                    *out = v;
                    return true;
                }
            } else {
                // 18446744073709551615 still fits here, while 18446744073709551616 overflows,
                // falls out of this block and is read as a double below.
                std::uint64_t v = 0;
                const auto r = std::from_chars(start, m_p, v);
                if (r.ec == std::errc() && r.ptr == m_p) {
                    *out = v;
                    return true;
                }
            }
        }
        // Integers too long for 64 bits become doubles, as with the general parser; a value out of
        // the double range (or one that underflows) is left to that parser.
        double d = 0;
        const auto r = std::from_chars(start, m_p, d);
        if (r.ec != std::errc() || r.ptr != m_p)
            return false;
        *out = d;
        return true;
    }

    static int hex(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool hex4(unsigned& out)
    {
        if (m_end - m_p < 4)
            return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hex(m_p[i]);
            if (h < 0)
                return false;
            out = out * 16 + unsigned(h);
        }
        m_p += 4;
        return true;
    }

    // Writes a code point in its shortest UTF-8 form: U+0645 takes the second branch, giving 0xC0
    // | 0x19 = D9 and 0x80 | 0x05 = 85. The caller must pass no surrogate, which string sees to
    // before it calls.
    static void appendUtf8(std::string& s, unsigned cp)
    {
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | (cp >> 6));
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | (cp >> 12));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | (cp >> 18));
            s += char(0x80 | ((cp >> 12) & 0x3F));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }

    // One UTF-8 sequence of two to four bytes as RFC 3629 allows (no overlong forms, no surrogates,
    // nothing above U+10FFFF).
    bool utf8Sequence()
    {
        // Bytes go through unsigned char because plain char may be signed, which would make 0xC2
        // negative and break the range tests.
        const auto b = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(m_p[i]); };
        const auto cont = [&](std::ptrdiff_t i) { return (b(i) & 0xC0) == 0x80; };
        const unsigned char c = b(0);
        const std::ptrdiff_t left = m_end - m_p;
        if (c >= 0xC2 && c <= 0xDF) {
            if (left < 2 || !cont(1))
                return false;
            m_p += 2;
            return true;
        }
        if (c >= 0xE0 && c <= 0xEF) {
            if (left < 3 || !cont(1) || !cont(2))
                return false;
            // The second byte settles both cases: E0 80 80 would be an overlong U+0000, and ED A0
            // 80 the surrogate U+D800.
            if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) > 0x9F))
                return false;
            m_p += 3;
            return true;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (left < 4 || !cont(1) || !cont(2) || !cont(3))
                return false;
            // The same at the four-byte limits: F0 8F BF BF is an overlong U+FFFF, and F4 90 80 80
            // would be U+110000, one past the last code point.
            if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) > 0x8F))
                return false;
            m_p += 4;
            return true;
        }
        return false;
    }

    // A string starting at the quote; its decoded text goes to `out` when given.
    bool string(std::string* out)
    {
        if (m_p == m_end || *m_p != '"')
            return false;
        ++m_p;
        for (;;) {
            const char* run = m_p;
            while (m_p != m_end) {
                const auto c = static_cast<unsigned char>(*m_p);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                    break;
                ++m_p;
            }
            if (out)
                out->append(run, std::size_t(m_p - run));
            if (m_p == m_end)
                return false;
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c >= 0x80) {
                const char* seq = m_p;
                if (!utf8Sequence())
                    return false;
                if (out)
                    out->append(seq, std::size_t(m_p - seq));
                continue;
            }
            // An escape.
            ++m_p;
            if (m_p == m_end)
                return false;
            const char e = *m_p++;
            char plain = 0;
            switch (e) {
            case '"': plain = '"'; break;
            case '\\': plain = '\\'; break;
            case '/': plain = '/'; break;
            case 'b': plain = '\b'; break;
            case 'f': plain = '\f'; break;
            case 'n': plain = '\n'; break;
            case 'r': plain = '\r'; break;
            case 't': plain = '\t'; break;
            case 'u': {
                unsigned cp = 0;
                if (!hex4(cp))
                    return false;
                // A low surrogate with no high one before it names no character.
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned low = 0;
                    if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
                        return false;
                    m_p += 2;
                    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                if (out)
                    appendUtf8(*out, cp);
                continue;
            }
            default:
                return false;
            }
            if (out)
                *out += plain;
        }
    }

    const char* m_p;
    const char* m_end;
    bool m_sawSpace = false;
};

QByteArrayView between(const char* a, const char* b) { return QByteArrayView(a, b - a); }

// Checks the alphabet only: length and the place of the padding are not looked at, so true does
// not mean that the text decodes. An empty text passes.
bool isBase64(QByteArrayView text)
{
    for (char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
              || c == '='))
            return false;
    }
    return true;
}

} // namespace

std::optional<EnvelopeText> splitEnvelope(QByteArrayView file)
{
    static constexpr QByteArrayView parts[] = {"{\"nonce\":\"", "\",\"cipher_text\":\"", "\",\"mac\":\"", "\"}"};
    QByteArrayView rest = file;
    QByteArrayView values[3];
    for (int i = 0; i < 4; ++i) {
        if (!rest.startsWith(parts[i]))
            return std::nullopt;
        rest = rest.sliced(parts[i].size());
        if (i == 3)
            break;
        const qsizetype quote = rest.indexOf('"');
        if (quote < 0)
            return std::nullopt;
        values[i] = rest.first(quote);
        if (!isBase64(values[i]))
            return std::nullopt;
        // Keeps the closing quote, since the next fixed piece begins with it.
        rest = rest.sliced(quote);
    }
    if (!rest.isEmpty())
        return std::nullopt;
    return EnvelopeText{values[0], values[1], values[2]};
}

QByteArray joinEnvelope(const QByteArray& nonce, const QByteArray& cipherText, const QByteArray& mac)
{
    QByteArray out;
    // The fixed text is 38 bytes and Base64 turns 3 bytes into 4; the spare covers rounding each
    // value up to a whole group, so the appends need no regrowth.
    out.reserve(48 + (nonce.size() + cipherText.size() + mac.size()) * 4 / 3 + 16);
    out += "{\"nonce\":\"";
    out += nonce.toBase64();
    out += "\",\"cipher_text\":\"";
    out += cipherText.toBase64();
    out += "\",\"mac\":\"";
    out += mac.toBase64();
    out += "\"}";
    return out;
}

std::optional<std::vector<Member>> splitObject(QByteArrayView text)
{
    Reader r(text.begin(), text.end());
    std::vector<Member> members;
    if (!r.eat('{'))
        return std::nullopt;
    if (!r.eat('}')) {
        do {
            r.skipSpace();
            const char* keyStart = r.pos();
            // peek comes first because skipValue alone would take a number or an object as the
            // key. Depth 1 counts the outer brace already eaten here, so the nesting limit matches
            // that of parse.
            if (!r.peek('"') || !r.skipValue(1))
                return std::nullopt;
            const char* keyEnd = r.pos();
            if (!r.eat(':'))
                return std::nullopt;
            r.skipSpace();
            // White space is skipped before the start is noted, and skipValue stops right behind
            // the value, so the view covers exactly the value's bytes: {"a":[1,2]} yields the key
            // "a" with its quotes and the value [1,2].
            const char* valueStart = r.pos();
            if (!r.skipValue(1))
                return std::nullopt;
            members.push_back({between(keyStart, keyEnd), between(valueStart, r.pos())});
        } while (r.eat(','));
        if (!r.eat('}'))
            return std::nullopt;
    }
    r.skipSpace();
    // Trailing bytes, or white space met anywhere on the way, refuse the whole text even though
    // its members are already collected.
    if (!r.atEnd() || r.sawSpace())
        return std::nullopt;
    return members;
}

std::optional<std::vector<QByteArrayView>> splitArray(QByteArrayView text)
{
    Reader r(text.begin(), text.end());
    std::vector<QByteArrayView> elements;
    if (!r.eat('['))
        return std::nullopt;
    if (!r.eat(']')) {
        do {
            r.skipSpace();
            const char* start = r.pos();
            if (!r.skipValue(1))
                return std::nullopt;
            elements.push_back(between(start, r.pos()));
        } while (r.eat(','));
        if (!r.eat(']'))
            return std::nullopt;
    }
    r.skipSpace();
    if (!r.atEnd() || r.sawSpace())
        return std::nullopt;
    return elements;
}

std::optional<Json> parse(QByteArrayView text)
{
    Reader r(text.begin(), text.end());
    Json out;
    if (!r.value(out, 0))
        return std::nullopt;
    r.skipSpace();
    // Unlike in the split functions, white space is accepted here, but a second value is not: 1 2
    // is refused.
    if (!r.atEnd())
        return std::nullopt;
    return out;
}

std::optional<QByteArrayView> plainString(QByteArrayView value)
{
    // The size test keeps out a lone quote, which is both first and last character and would make
    // the inner length -1.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::nullopt;
    const QByteArrayView inner = value.sliced(1, value.size() - 2);
    // An inner quote means more than one string, as in "a","b"; a backslash means that the bytes
    // are not yet the decoded text.
    if (inner.contains('\\') || inner.contains('"'))
        return std::nullopt;
    return inner;
}

std::optional<ContentText> ContentText::split(QByteArray plain)
{
    ContentText content;
    // The buffer moves in before it is split, so the views point into bytes that outlive this
    // function. Returning the object keeps them valid, as a moved QByteArray hands over its heap
    // bytes; editing m_plain later would leave them dangling.
    content.m_plain = std::move(plain);
    auto members = splitObject(content.m_plain);
    if (!members)
        return std::nullopt;
    content.m_entries.reserve(members->size());
    for (const Member& m : *members) {
        const std::optional<QByteArrayView> name = plainString(m.key);
        if (!name)
            return std::nullopt;
        Entry e;
        e.key = m.key;
        e.name = name->toByteArray().toStdString();
        e.value = m.value;
        for (const Entry& seen : content.m_entries) {
            if (seen.name == e.name)
                return std::nullopt;
        }
        content.m_entries.push_back(std::move(e));
    }
    return content;
}

std::optional<QByteArrayView> ContentText::find(std::string_view key) const
{
    for (const Entry& e : m_entries) {
        // The view points into this object, so it must not be used once the key is set again or
        // the object is gone.
        if (e.name == key)
            return e.replaced ? QByteArrayView(e.owned) : e.value;
    }
    return std::nullopt;
}

// The value must already be JSON text, with quotes if it is a string, and a new key must need no
// escaping, since join writes both as they come.
void ContentText::set(std::string_view key, QByteArray value)
{
    for (Entry& e : m_entries) {
        if (e.name == key) {
            e.owned = std::move(value);
            e.replaced = true;
            return;
        }
    }
    // `key` stays empty, which tells join to write the quotes around the name itself.
    Entry e;
    e.name = std::string(key);
    e.owned = std::move(value);
    e.replaced = true;
    m_entries.push_back(std::move(e));
}

QByteArray ContentText::join() const
{
    // Two braces, then four bytes a member for its quotes, colon and comma: {"a":1} is counted as
    // 8 and takes 7, as the last member has no comma.
    qsizetype size = 2;
    for (const Entry& e : m_entries)
        size += qsizetype(e.name.size()) + 4 + (e.replaced ? e.owned.size() : e.value.size());
    QByteArray out;
    out.reserve(size + 16);
    out += '{';
    bool first = true;
    for (const Entry& e : m_entries) {
        if (!first)
            out += ',';
        first = false;
        if (e.key.isEmpty()) {
            // A key that this client adds: plain ASCII, written as the general writer does.
            out += '"';
            out += QByteArrayView(e.name.data(), qsizetype(e.name.size()));
            out += '"';
        } else {
            out += e.key;
        }
        out += ':';
        out += e.replaced ? QByteArrayView(e.owned) : e.value;
    }
    out += '}';
    return out;
}

} // namespace kavo::storetext
