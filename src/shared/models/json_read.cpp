/*
 * Gives the model readers their strict-or-default way of reading JSON. Bytes enter through parse,
 * and the read functions then look a key up with find: missing or null yields a fallback or an
 * empty container, while a present value goes to a converter that throws JsonReadError with the
 * key's name. Text and booleans are lenient and accept any type. Readers that return references
 * point into the caller's document or into static empty values, so the document must outlive them.
 */
#include "shared/models/json_read.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace kavo {

JsonReadError::JsonReadError(const QString& where)
    : UserFacingError(QStringLiteral("تعذر قراءة بيانات الخادم (%1).").arg(where)), m_where(where)
{
}

namespace json {

namespace {

// Static, so that readObject can return a reference that stays valid after the call.
const Json& emptyObject()
{
    static const Json empty = Json::object();
    return empty;
}

const Json& emptyList()
{
    static const Json empty = Json::array();
    return empty;
}

[[noreturn]] void fail(const char* where) { throw JsonReadError(QString::fromUtf8(where)); }

// Shortest round-trip decimal text of a double, in the style "2.0", "100.0", "1e+21", "1.5e-7".
QString doubleText(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Zero lies below the fixed range and would otherwise come out as 0e+0; signbit is needed
    // because -0.0 == 0.0 holds.
    if (d == 0.0)
        return std::signbit(d) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    char buf[64];
    const double a = std::fabs(d);
    // Fixed form covers 0.000001 up to but not including 1e21. A whole number such as 2 is written
    // without a point, so ".0" is added.
    if (a >= 1e-6 && a < 1e21) {
        auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        std::string s(buf, r.ptr);
        if (s.find('.') == std::string::npos)
            s += ".0";
        return QString::fromStdString(s);
    }
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string s(buf, r.ptr); // like 1e+21 or 1.5e-07
    // 1.5e-07 splits into 1.5, the sign and 07; dropping leading zeros gives 1.5e-7. The loop
    // keeps the last digit.
    auto e = s.find('e');
    std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    char sign = exp[0];
    std::string digits = exp.substr(1);
    while (digits.size() > 1 && digits[0] == '0')
        digits.erase(0, 1);
    return QString::fromStdString(mant + "e" + (sign == '-' ? "-" : "+") + digits);
}

} // namespace

const Json* find(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json& requireObject(const Json& value, const char* what)
{
    if (!value.is_object())
        fail(what);
    return value;
}

// Floats are cut toward zero, so 7.9 gives 7 and -7.9 gives -7. Strings and booleans are refused,
// as are numbers outside the int64 range, which a plain cast would wrap or leave undefined.
std::int64_t toInt(const Json& value, const char* where)
{
    // is_number_integer is also true for unsigned values, hence the second test.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            fail(where);
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_float()) {
        double d = std::trunc(value.get<double>());
        // Only values that fit: 2^63 itself is out of range.
        if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            fail(where);
        return static_cast<std::int64_t>(d);
    }
    fail(where);
}

double toDouble(const Json& value, const char* where)
{
    if (!value.is_number())
        fail(where);
    double d = value.get<double>();
    if (!std::isfinite(d))
        fail(where);
    return d;
}

std::int64_t readInt(const Json& object, const char* key, std::int64_t fallback)
{
    const Json* v = find(object, key);
    return v ? toInt(*v, key) : fallback;
}

std::optional<std::int64_t> readOptInt(const Json& object, const char* key)
{
    const Json* v = find(object, key);
    if (!v)
        return std::nullopt;
    return toInt(*v, key);
}

double readDouble(const Json& object, const char* key, double fallback)
{
    const Json* v = find(object, key);
    return v ? toDouble(*v, key) : fallback;
}

std::optional<double> readOptDouble(const Json& object, const char* key)
{
    const Json* v = find(object, key);
    if (!v)
        return std::nullopt;
    return toDouble(*v, key);
}

QString readText(const Json& object, const char* key, const QString& fallback)
{
    const Json* v = find(object, key);
    return v ? textForm(*v) : fallback;
}

bool readBool(const Json& object, const char* key)
{
    const Json* v = find(object, key);
    return v && v->is_boolean() && v->get<bool>();
}

const Json& readObject(const Json& object, const char* key)
{
    const Json* v = find(object, key);
    if (!v)
        return emptyObject();
    if (!v->is_object())
        fail(key);
    return *v;
}

const Json& readRawList(const Json& object, const char* key)
{
    const Json* v = find(object, key);
    if (!v)
        return emptyList();
    if (!v->is_array())
        fail(key);
    return *v;
}

QStringList readTextList(const Json& object, const char* key)
{
    const Json& list = readRawList(object, key);
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    // textForm would turn null into an empty text, so null elements are spelled out to stay
    // visible.
    for (const Json& element : list)
        out.push_back(element.is_null() ? QStringLiteral("null") : textForm(element));
    return out;
}

// Checks the grammar by hand, then converts. The check is stricter than from_chars, which stops at
// the first unfit character and accepts inf and nan: "1,5", "1e" and "nan" all give nullopt, while
// " +5.25 " gives 5.25.
std::optional<double> decimalFromText(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    // Compares with 0 to 9 directly, since QChar::isDigit would also accept digits of other
    // scripts.
    auto isDigit = [&](qsizetype k) { return k < n && t[k] >= u'0' && t[k] <= u'9'; };
    auto digits = [&] {
        const qsizetype from = i;
        while (isDigit(i))
            ++i;
        return i - from;
    };
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    // Digits on at least one side of the point: "5", "5.", ".5", "5.25".
    qsizetype mantissa = digits();
    if (i < n && t[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    // Catches an empty text, a lone sign and a lone point.
    if (mantissa == 0)
        return std::nullopt;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    // Only ASCII is left, so the C-locale conversion reads exactly what was checked.
    const std::string ascii = t.toStdString();
    double d = 0.0;
    const char* first = ascii.data();
    // from_chars accepts a leading minus but no plus.
    if (*first == '+')
        ++first;
    const char* last = ascii.data() + ascii.size();
    const auto r = std::from_chars(first, last, d);
    // A well-formed text can still be out of range: 1e999 fails here.
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QString textForm(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string: {
        // The length is passed along, so a NUL inside the string does not cut it short.
        const auto& s = value.get_ref<const std::string&>();
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    }
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return doubleText(value.get<double>());
    case Json::value_t::null:
        return QString();
    default:
        return QString::fromUtf8(dump(value));
    }
}

std::optional<Json> parse(const QByteArray& utf8)
{
    // Nesting is bounded so that later recursive walks (dump, readers) cannot exhaust the stack.
    struct TooDeep {};
    constexpr int maxDepth = 200;
    try {
        // Returning false would only discard the value and parse on, so the callback throws to
        // stop at once. TooDeep is not a Json::exception and needs its own catch.
        return Json::parse(utf8.constBegin(), utf8.constEnd(), [](int depth, Json::parse_event_t, Json&) {
            if (depth > maxDepth)
                throw TooDeep{};
            return true;
        });
    } catch (const Json::exception&) {
        return std::nullopt;
    } catch (const TooDeep&) {
        return std::nullopt;
    }
}

QByteArray dump(const Json& value)
{
    // Writes one line and leaves non-ASCII characters as UTF-8; invalid bytes become the
    // replacement character instead of raising an exception.
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace json
} // namespace kavo
