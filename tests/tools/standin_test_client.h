/*
 * Sends one request at a time and spins a local event loop until the reply has finished, so a test
 * reads as straight-line code. api() and login() both end in send(), which returns an HttpResult
 * holding the status, the raw body and, for JSON answers, the parsed document. Failures come back
 * as values: a zero status, an empty token or a null data() has to be checked by the caller.
 */
#pragma once

// A small blocking HTTP client over QNetworkAccessManager for the stand-in server's tests.

#include "shared/models/json_read.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <optional>

// QCOMPARE cannot print nlohmann values; compare their JSON text instead.
inline QString jsonText(const Json& value) { return QString::fromStdString(value.dump()); }
// Compares text, so number types matter: 2 prints as "2" but 2.0 as "2.0", and the two differ.
#define JSON_COMPARE(actual, expected) QCOMPARE(jsonText(actual), jsonText(expected))

struct HttpResult {
    int status = 0; // 0: no answer
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray contentType;
    QByteArray body;
    std::optional<Json> json;

    // Refers into this result, so keep the result alive while using it; without a "data" member it
    // is a shared null value.
    const Json& data() const
    {
        static const Json none;
        return json && json->contains("data") ? (*json)["data"] : none;
    }
    QString message() const
    {
        return json && json->contains("message") && (*json)["message"].is_string()
            ? QString::fromStdString((*json)["message"].get<std::string>())
            : QString();
    }
};

class StandinTestClient {
public:
    explicit StandinTestClient(QString origin)
        : m_origin(std::move(origin))
    {
    }

    // `path` is everything after the origin, e.g. "/__control/state".
    HttpResult send(const QByteArray& method, const QString& path, const std::optional<Json>& body = std::nullopt,
                    const QString& token = {}, int transferTimeoutMs = 0)
    {
        QNetworkRequest request{QUrl(m_origin + path)};
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Content-Type", "application/json");
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        if (transferTimeoutMs > 0)
            request.setTransferTimeout(transferTimeoutMs);
        const QByteArray payload = body ? kavo::json::dump(*body) : QByteArray();
        QNetworkReply* reply = m_nam.sendCustomRequest(request, method, payload);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Gives up after 30 seconds; with no headers by then, the status stays 0. The loop is the
        // timer's context, so a timer left over from a finished request dies with it.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        HttpResult out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.error = reply->error();
        out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        // An aborted reply is already closed and cannot be read.
        if (reply->isOpen())
            out.body = reply->readAll();
        // Other content, such as an HTML label page, is left in body alone.
        if (out.contentType.startsWith("application/json"))
            out.json = kavo::json::parse(out.body);
        reply->deleteLater();
        return out;
    }

    HttpResult api(const QByteArray& method, const QString& route, const std::optional<Json>& body = std::nullopt,
                   const QString& token = {}, int transferTimeoutMs = 0)
    {
        return send(method, QStringLiteral("/mobile-api/index.php") + route, body, token, transferTimeoutMs);
    }

    QString login(const QString& username, const QString& password, const QString& code = QStringLiteral("100"))
    {
        const HttpResult r = api("POST", QStringLiteral("/auth/login"),
                                 Json{{"code", code.toStdString()},
                                      {"username", username.toStdString()},
                                      {"password", password.toStdString()},
                                      {"device_name", "Zentrel KAVO"}});
        // Any refused login gives an empty token, which the tests check with isEmpty().
        if (r.status != 200 || !r.data().is_object() || !r.data().contains("token"))
            return {};
        return QString::fromStdString(r.data()["token"].get<std::string>());
    }

    QNetworkAccessManager& nam() { return m_nam; }

private:
    QString m_origin;
    QNetworkAccessManager m_nam;
};
