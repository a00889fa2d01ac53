/*
 * Turns a base address, a route and query parameters into the address of a request. buildUrl wraps
 * buildAddress, which joins base and route, appends the form-encoded query and then resolves dot
 * segments in the path alone. Query keys and values are percent-encoded, while the route goes in
 * as given, so a '?' in it already starts the query. The functions work on their arguments only
 * and keep no state between calls.
 */
#include "shared/network/request_address.h"

#include "shared/models/json_read.h"

#include <QStringList>

namespace kavo::http {

namespace {

// Plain ASCII ranges, so the bytes of a multi-byte UTF-8 character fail the test and get escaped
// one by one.
bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

QString valueText(const QueryValue& value)
{
    struct Visitor {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString& s) const { return s; }
        QString operator()(std::int64_t n) const { return QString::number(n); }
        QString operator()(double d) const { return kavo::json::textForm(Json(d)); }
        QString operator()(bool b) const { return b ? QStringLiteral("true") : QStringLiteral("false"); }
    };
    return std::visit(Visitor{}, value);
}

} // namespace

QByteArray formEncode(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (char c : utf8) {
        if (isUnreserved(c)) {
            out.append(c);
        } else if (c == ' ') {
            out.append('+');
        } else {
            // Where char is signed, a byte such as 0xC3 would be negative and index outside the
            // table; as unsigned it gives hex[12] and hex[3], "%C3".
            const auto b = static_cast<unsigned char>(c);
            out.append('%');
            out.append(hex[b >> 4]);
            out.append(hex[b & 0x0F]);
        }
    }
    return out;
}

QByteArray formQuery(const QueryParams& query)
{
    QByteArray out;
    for (const auto& [key, value] : query) {
        if (!out.isEmpty())
            out.append('&');
        out.append(formEncode(key));
        // No value writes "a", an empty text writes "a=". A repeated key is written each time, in
        // the given order.
        if (!std::holds_alternative<std::monostate>(value)) {
            out.append('=');
            out.append(formEncode(valueText(value)));
        }
    }
    return out;
}

QString removeDotSegments(const QString& path)
{
    if (!path.contains(QLatin1Char('.')))
        return path;
    // RFC 3986, 5.2.4, over whole segments.
    QString input = path;
    QString output;
    while (!input.isEmpty()) {
        if (input.startsWith(QLatin1String("../"))) {
            input.remove(0, 3);
        } else if (input.startsWith(QLatin1String("./"))) {
            input.remove(0, 2);
        } else if (input.startsWith(QLatin1String("/./"))) {
            input.remove(0, 2);
        } else if (input == QLatin1String("/.")) {
            input = QStringLiteral("/");
        } else if (input.startsWith(QLatin1String("/../")) || input == QLatin1String("/..")) {
            // Keeps the slash that follows the dots: with output "/a/b" and input "/../c", input
            // becomes "/c" and output "/a", giving "/a/c". With output already empty, the step up
            // stays at the root.
            input = input.size() == 3 ? QStringLiteral("/") : input.mid(3);
            const qsizetype cut = output.lastIndexOf(QLatin1Char('/'));
            output.truncate(cut < 0 ? 0 : cut);
        } else if (input == QLatin1String(".") || input == QLatin1String("..")) {
            input.clear();
        } else {
            // The search skips a leading slash, so each pass moves at least one character and the
            // loop ends.
            const qsizetype next = input.indexOf(QLatin1Char('/'), input.startsWith(QLatin1Char('/')) ? 1 : 0);
            const qsizetype end = next < 0 ? input.size() : next;
            output += input.left(end);
            input.remove(0, end);
        }
    }
    return output;
}

QString buildAddress(const QString& baseAddress, const QString& route, const QueryParams& query)
{
    QString address = route;
    if (!route.startsWith(QLatin1String("http:")) && !route.startsWith(QLatin1String("https:"))) {
        address = baseAddress + route;
        const QLatin1String mark(":/");
        const qsizetype at = address.indexOf(mark);
        if (at >= 0 && address.indexOf(mark, at + 1) < 0) {
            QString rest = address.mid(at + 2);
            rest.replace(QLatin1String("//"), QLatin1String("/"));
            address = address.left(at + 2) + rest;
        }
    }
    const QByteArray encoded = formQuery(query);
    if (!encoded.isEmpty()) {
        address += address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
        address += QString::fromLatin1(encoded);
    }

    // Resolve dot segments in the path only, leaving scheme, host, query and fragment alone.
    qsizetype pathStart = 0;
    if (const qsizetype scheme = address.indexOf(QLatin1String("://")); scheme >= 0) {
        const qsizetype slash = address.indexOf(QLatin1Char('/'), scheme + 3);
        pathStart = slash < 0 ? address.size() : slash;
    }
    qsizetype pathEnd = address.size();
    for (QChar stop : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = address.indexOf(stop, pathStart);
        if (at >= 0 && at < pathEnd)
            pathEnd = at;
    }
    const qsizetype authorityEnd = pathStart;
    for (QChar stop : {QLatin1Char('?'), QLatin1Char('#')}) {
        // A query right after the host leaves no path to resolve.
        const qsizetype at = address.indexOf(stop);
        if (at >= 0 && at < authorityEnd)
            return address;
    }
    return address.left(pathStart) + removeDotSegments(address.mid(pathStart, pathEnd - pathStart))
        + address.mid(pathEnd);
}

QUrl buildUrl(const QString& baseAddress, const QString& route, const QueryParams& query)
{
    return QUrl(buildAddress(baseAddress, route, query), QUrl::TolerantMode);
}

} // namespace kavo::http
