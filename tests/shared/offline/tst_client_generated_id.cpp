// A create payload gets "client_generated_id" once, from its first POST on; the replay keeps it.

#include "platform/cipher.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "shared/offline/client_generated_id.h"
#include "shared/offline/offline_store.h"
#include "shared/storage/auth_storage.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestClientGeneratedId : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addsOnlyWhenMissing_data();
    void addsOnlyWhenMissing();
    void freshIdEachTime();

private:
    QTemporaryDir m_folder;
    MemorySecureStore m_secure;
    AuthStorage m_auth{m_secure};
    FixedDocumentsFolder m_documents{m_folder.path()};
    OfflineStore m_store{m_secure, m_auth, m_documents, std::make_unique<AesGcmCipher>()};
};

void TestClientGeneratedId::addsOnlyWhenMissing_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QByteArray>("kept"); // the payload afterwards without its new id

    QTest::newRow("absent: appended as the last key")
        << QByteArray(R"({"amount":2.0,"items":[]})") << true << QByteArray(R"({"amount":2.0,"items":[]})");
    QTest::newRow("null") << QByteArray(R"({"amount":1,"client_generated_id":null})") << true
                          << QByteArray(R"({"amount":1})");
    QTest::newRow("empty text") << QByteArray(R"({"client_generated_id":""})") << true << QByteArray(R"({})");
    QTest::newRow("blank text") << QByteArray(R"({"client_generated_id":"  "})") << true << QByteArray(R"({})");
    QTest::newRow("already there") << QByteArray(R"({"client_generated_id":"1712","amount":3})") << false
                                   << QByteArray(R"({"client_generated_id":"1712","amount":3})");
    QTest::newRow("not an object") << QByteArray("[1,2]") << false << QByteArray("[1,2]");
}

void TestClientGeneratedId::addsOnlyWhenMissing()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, added);
    QFETCH(QByteArray, kept);

    Json out = kavo::withClientGeneratedId(Json::parse(payload.toStdString()), m_store);
    if (added) {
        QVERIFY(out.is_object());
        const auto last = std::prev(out.end());
        QCOMPARE(QByteArray::fromStdString(last.key()), QByteArrayLiteral("client_generated_id"));
        QVERIFY(last->is_string());
        const QString id = QString::fromStdString(last->get<std::string>());
        QVERIFY2(QRegularExpression(QStringLiteral("\\A[0-9]{20,}\\z")).match(id).hasMatch(), qPrintable(id));
        out.erase("client_generated_id");
    }
    QCOMPARE(QByteArray::fromStdString(out.dump()), QByteArray::fromStdString(Json::parse(kept.toStdString()).dump()));
}

void TestClientGeneratedId::freshIdEachTime()
{
    const Json payload = Json::parse(R"({"amount":5})");
    const Json first = kavo::withClientGeneratedId(payload, m_store);
    const Json second = kavo::withClientGeneratedId(payload, m_store);
    QVERIFY(first["client_generated_id"] != second["client_generated_id"]);
    // The id, once given, survives another pass (the replay of a queued payload).
    QCOMPARE(kavo::withClientGeneratedId(first, m_store), first);
}

QTEST_GUILESS_MAIN(TestClientGeneratedId)
#include "tst_client_generated_id.moc"
