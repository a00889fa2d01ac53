/*
 * Turns the raw bytes of a connection into requests, and responses back into bytes. Received bytes
 * collect in the parser's buffer, and next() tries to cut one complete request off the front;
 * since one read can hold several requests, a caller repeats the call while it returns Ready. Path
 * and query are split on their raw delimiters first and percent-decoded afterwards. serialize()
 * gets the keep-alive choice as an argument, so a response knows nothing of the request it
 * answers.
 */
#include "http_message.h"

#include <QUrl>

namespace kavo::standin {

// With a repeated key the first one sent wins; the fallback is used just for an absent key, so
// "a=" gives an empty string.
QString HttpRequest::queryValue(const QString& key, const QString& fallback) const
{
    for (const auto& [k, v] : query) {
        if (k == key)
            return v;
    }
    return fallback;
}

bool HttpRequest::hasQuery(const QString& key) const
{
    for (const auto& pair : query) {
        if (pair.first == key)
            return true;
    }
    return false;
}

// An unlisted status still gets a non-empty phrase, so the status line keeps its three parts.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QByteArray HttpResponse::serialize(bool keepAlive) const
{
    QByteArray out;
    // The extra 160 bytes leave room for the status line and headers, to avoid regrowing the
    // buffer while appending.
    out.reserve(body.size() + 160);
    out += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    // The length counts bytes of the encoded body, not characters, which matters for non-ASCII
    // text.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    out += body;
    return out;
}

QList<QPair<QString, QString>> decodeQuery(const QByteArray& query)
{
    QList<QPair<QString, QString>> out;
    if (query.isEmpty())
        return out;
    const QList<QByteArray> pairs = query.split('&');
    for (const QByteArray& pair : pairs) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        QByteArray key = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Plus signs must be replaced before percent-decoding, otherwise an escaped plus would
        // turn into a space: "1%2B2+3" becomes "1+2 3".
        key.replace('+', ' ');
        value.replace('+', ' ');
        out.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                    QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return out;
}

namespace {

bool isToken(const QByteArray& s)
{
    if (s.isEmpty())
        return false;
    for (char c : s) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// Until a whole request is present nothing is consumed and out stays untouched, so after NeedMore
// the head is parsed again from its start. An error also leaves the bytes in the buffer.
HttpRequestParser::Result HttpRequestParser::next(HttpRequest* out, int* errorStatus)
{
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (m_buffer.size() > kMaxHeaderBytes) {
            *errorStatus = 431;
            return Result::Error;
        }
        return Result::NeedMore;
    }
    // The check above covers an unfinished head; one that arrives complete in a large read needs
    // this one.
    if (headEnd > kMaxHeaderBytes) {
        *errorStatus = 431;
        return Result::Error;
    }
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || !requestLine[1].startsWith('/')
        || !requestLine[2].startsWith("HTTP/1.")) {
        *errorStatus = 400;
        return Result::Error;
    }
    HttpRequest request;
    request.method = requestLine[0].toUpper();
    request.target = requestLine[1];
    const bool http10 = requestLine[2] == "HTTP/1.0";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            *errorStatus = 400;
            return Result::Error;
        }
        // Lower-casing the name makes lookups independent of the sender's spelling.
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    if (request.headers.contains("transfer-encoding")) {
        // Every client of this server sends a length; chunked uploads are not needed.
        *errorStatus = 411;
        return Result::Error;
    }
    qint64 length = 0;
    if (request.headers.contains("content-length")) {
        bool ok = false;
        const QByteArray text = request.headers.value("content-length");
        length = text.toLongLong(&ok);
        // toLongLong() accepts signs, so "+5" and "-0" would pass the numeric checks.
        if (!ok || length < 0 || text.startsWith('+') || text.startsWith('-')) {
            *errorStatus = 400;
            return Result::Error;
        }
        if (length > kMaxBodyBytes) {
            *errorStatus = 413;
            return Result::Error;
        }
    }
    const qsizetype bodyStart = headEnd + 4;
    if (m_buffer.size() - bodyStart < length)
        return Result::NeedMore;
    request.body = m_buffer.mid(bodyStart, length);
    // Removes just this request; bytes of a following one stay for the next call.
    m_buffer.remove(0, bodyStart + length);

    const QByteArray connection = request.headers.value("connection").toLower();
    // HTTP/1.0 closes unless asked to stay open, while HTTP/1.1 stays open unless told to close.
    request.keepAlive = http10 ? connection.contains("keep-alive") : !connection.contains("close");

    const qsizetype q = request.target.indexOf('?');
    const QByteArray rawPath = q < 0 ? request.target : request.target.left(q);
    request.query = decodeQuery(q < 0 ? QByteArray() : request.target.mid(q + 1));
    // Splitting before decoding keeps an escaped slash inside its segment: "/a//b%2Fc" gives "a"
    // and "b/c".
    for (const QByteArray& seg : rawPath.split('/')) {
        if (seg.isEmpty())
            continue;
        request.segments.append(QString::fromUtf8(QByteArray::fromPercentEncoding(seg)));
    }
    request.path = QLatin1Char('/') + request.segments.join(QLatin1Char('/'));
    *out = std::move(request);
    return Result::Ready;
}

} // namespace kavo::standin
