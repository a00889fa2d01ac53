#pragma once

#include "shared/errors/error_text.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The reading rules shared by every record's fromJson. Absent and null keys are alike; a wrong
// JSON type where a number, object or list is expected fails the whole read with JsonReadError.
using Json = nlohmann::ordered_json;

namespace kavo {

// An answer that cannot be read as the expected record: an ordinary error, never an ApiException.
class JsonReadError : public UserFacingError {
public:
    explicit JsonReadError(const QString& where);
    const QString& where() const { return m_where; }

private:
    QString m_where;
};

namespace json {

// The value at key, or nullptr when absent or null. `object` must be a JSON object.
const Json* find(const Json& object, const char* key);

// Fails unless `value` is a JSON object (the answer of a one-record or page call).
const Json& requireObject(const Json& value, const char* what);

std::int64_t readInt(const Json& object, const char* key, std::int64_t fallback = 0);
std::optional<std::int64_t> readOptInt(const Json& object, const char* key);
double readDouble(const Json& object, const char* key, double fallback = 0.0);
std::optional<double> readOptDouble(const Json& object, const char* key);
QString readText(const Json& object, const char* key, const QString& fallback = QString());
bool readBool(const Json& object, const char* key);
// A nested object; absent or null gives an empty object so every nested key takes its default.
const Json& readObject(const Json& object, const char* key);
QStringList readTextList(const Json& object, const char* key);
// A list key that must hold a list (absent or null: empty); its elements are not inspected.
const Json& readRawList(const Json& object, const char* key);

// Integer and decimal forms of a number value (not a key): fail on anything but a JSON number.
std::int64_t toInt(const Json& value, const char* where);
double toDouble(const Json& value, const char* where);

// A decimal number written as text: optional sign, ASCII digits with an optional "." (digits on
// at least one side: "5", "5.", ".5"), an optional exponent ("1e3", "2.5E-2"), white space around
// it allowed. "nan", "inf", hexadecimal and group separators are not decimals; they, and values
// outside the finite doubles, give nullopt.
std::optional<double> decimalFromText(const QString& text);

// The text form of any JSON value: texts as sent, numbers in their shortest decimal form
// (2.0 stays "2.0"), booleans as "true"/"false", objects and lists as compact JSON.
QString textForm(const Json& value);

// A list of records: every element must be an object and read by `reader`; one bad element fails all.
template <class Reader>
auto readList(const Json& object, const char* key, Reader reader) -> QList<decltype(reader(object))>
{
    QList<decltype(reader(object))> out;
    const Json& list = readRawList(object, key);
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const Json& element : list) {
        if (!element.is_object())
            throw JsonReadError(QString::fromUtf8(key));
        out.push_back(reader(element));
    }
    return out;
}

// Parses UTF-8 JSON text; nullopt when it is not valid JSON.
std::optional<Json> parse(const QByteArray& utf8);
// Compact UTF-8 JSON; invalid UTF-8 inside strings is replaced, never thrown on.
QByteArray dump(const Json& value);
// Text <-> JSON string helpers.
inline Json fromText(const QString& s) { return Json(s.toStdString()); }

} // namespace json

// One page of records: items in the server's order, page and last page (1 by default), total
// (the number of rows by default).
template <class T>
struct PaginatedList {
    QList<T> items;
    std::int64_t page = 1;
    std::int64_t lastPage = 1;
    std::int64_t total = 0;

    static PaginatedList fromRows(QList<T> rows)
    {
        PaginatedList p;
        p.total = rows.size();
        p.items = std::move(rows);
        return p;
    }
};

// Reads a page answer ({items, pagination{page, last_page, total}}) with the row reader.
template <class Reader>
auto readPage(const Json& data, Reader reader) -> PaginatedList<decltype(reader(data))>
{
    const Json& object = json::requireObject(data, "page");
    const Json& pagination = json::readObject(object, "pagination");
    PaginatedList<decltype(reader(data))> page;
    page.items = json::readList(object, "items", reader);
    page.page = json::readInt(pagination, "page", 1);
    page.lastPage = json::readInt(pagination, "last_page", 1);
    page.total = json::readInt(pagination, "total", page.items.size());
    return page;
}

} // namespace kavo
