#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kavo::standin {

// One HTTP/1.1 request as read off a connection.
struct HttpRequest {
    QByteArray method;
    QByteArray target;   // as sent: path and query
    QStringList segments; // path segments, percent-decoded, empty ones dropped
    QString path;        // the decoded path with single slashes
    QList<QPair<QString, QString>> query; // form-decoded, in the order sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    bool keepAlive = true;

    QString queryValue(const QString& key, const QString& fallback = QString()) const;
    bool hasQuery(const QString& key) const;
    QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;

    QByteArray serialize(bool keepAlive) const;
};

QByteArray reasonPhrase(int status);

// Form decoding of a query string: "+" is a space, %XX is a byte, the bytes are UTF-8.
QList<QPair<QString, QString>> decodeQuery(const QByteArray& query);

// Incremental parser: bytes go in as they arrive, whole requests come out in order.
class HttpRequestParser {
public:
    enum class Result { NeedMore, Ready, Error };

    static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
    static constexpr qsizetype kMaxBodyBytes = 32 * 1024 * 1024;

    void feed(const QByteArray& bytes) { m_buffer.append(bytes); }
    // Ready fills `out`; Error gives the status to answer with before closing.
    Result next(HttpRequest* out, int* errorStatus);

private:
    QByteArray m_buffer;
};

} // namespace kavo::standin
