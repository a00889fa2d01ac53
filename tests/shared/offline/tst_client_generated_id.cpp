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
    void keeperFollowsThePayload();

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

// A form saving the same payload again sends the same id; any change to what it sends, down to 2
// written as 2.0, is another record with a new id.
void TestClientGeneratedId::keeperFollowsThePayload()
{
    kavo::ClientGeneratedIdKeeper keeper;
    const auto idOf = [&](const char* payload) {
        const Json out = keeper.stamp(Json::parse(payload), m_store);
        return QString::fromStdString(out.at("client_generated_id").get<std::string>());
    };
    const QString first = idOf(R"({"amount":5,"notes":""})");
    QVERIFY(!first.isEmpty());
    QCOMPARE(idOf(R"({"amount":5,"notes":""})"), first);
    // An id the payload brings is the keeper's to set, not part of what is compared.
    QCOMPARE(idOf(R"({"amount":5,"notes":"","client_generated_id":"other"})"), first);
    const QString changed = idOf(R"({"amount":5,"notes":"x"})");
    QVERIFY(changed != first);
    QCOMPARE(idOf(R"({"amount":5,"notes":"x"})"), changed);
    const QString decimal = idOf(R"({"amount":5.0,"notes":"x"})");
    QVERIFY(decimal != changed);
    // Back to the first text: compared with the last try only, so a new id.
    const QString back = idOf(R"({"amount":5,"notes":""})");
    QVERIFY(back != first && back != decimal);
    QCOMPARE(keeper.stamp(Json::array({1}), m_store), Json::array({1}));
}

QTEST_GUILESS_MAIN(TestClientGeneratedId)
#include "tst_client_generated_id.moc"
