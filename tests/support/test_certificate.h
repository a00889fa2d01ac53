#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// A fresh self-signed certificate and its key, made in memory for TLS tests.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;

    // For the given IP address (also its subject alternative name); valid for one day.
    static TestCertificate selfSigned(const QString& ip = QStringLiteral("127.0.0.1"));
};
