/*
 * Checks a quick JSON text layer against the general parser and writer: what it accepts must mean
 * the same, and what it can't take it must decline. Parsing is compared by dumped text and by
 * value kind. Splitting objects and envelopes is tested on the compact layout, including that
 * content left alone keeps its exact bytes. An empty optional stands for declining throughout, so
 * a wrong value and a refusal are never mixed up.
 */
#include "shared/offline/store_text.h"

#include <QTest>

#include <functional>

namespace st = kavo::storetext;

// The quick readers must never disagree with the general parser: they either give the same value
// (down to integer or decimal kind) or decline and leave the text to it.
class TestStoreText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameValueAsTheGeneralParserOrDeclines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("quick"); // the quick parser takes it
        // The text arrives as a C string and ends at its first zero byte, so rows can hold other
        // odd bytes but not a raw zero.
        const auto row = [](const char* name, const char* text, bool quick) {
            QTest::newRow(name) << QByteArray(text) << quick;
        };
        row("compact object", "{\"a\":[1,-2,3.5,true,false,null,\"x\"],\"b\":{}}", true);
        row("white space", " {\n \"a\" : [ 1 , 2 ] }\t", true);
        // The largest unsigned and the smallest signed 64-bit values: 2^64-1 and -2^63. The next
        // row goes one past each.
        row("unsigned and signed", "[0,-0,18446744073709551615,-9223372036854775808]", true);
        row("integers beyond 64 bits", "[18446744073709551616,-9223372036854775809]", true);
        row("decimals and exponents", "[2.0,1e2,1.5E-3,-0.0,1E+21,123456789.125]", true);
        row("out of double range", "[1e400]", false);
        row("underflow", "[1e-400]", false);
        row("escapes", "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\",\"\\u00e9\\u0645\",\"\\ud83d\\ude00\"]", true);
        row("Arabic and four-byte UTF-8", "[\"عميل نقدي 😀\"]", true);
        row("key given twice", "{\"a\":1,\"b\":2,\"a\":3}", true);
        row("lone high surrogate", "[\"\\ud800\"]", false);
        row("lone low surrogate", "[\"\\udc00x\"]", false);
        // C0 80 is a two-byte form of U+0000, which UTF-8 forbids; ED A0 80 below would encode the
        // surrogate U+D800, and F4 90 80 80 would be U+110000.
        row("overlong UTF-8", "[\"\xC0\x80\"]", false);
        row("UTF-8 surrogate", "[\"\xED\xA0\x80\"]", false);
        row("cut UTF-8", "[\"\xD9\"]", false);
        row("beyond U+10FFFF", "[\"\xF4\x90\x80\x80\"]", false);
        row("control character", "[\"a\x01\"]", false);
        row("bad escape", "[\"\\x\"]", false);
        row("leading zero", "[01]", false);
        row("bare minus", "[-]", false);
        row("point without digits", "[1.]", false);
        row("trailing comma", "[1,]", false);
        row("trailing text", "{} x", false);
        row("byte order mark", "\xEF\xBB\xBF{}", false);
        row("empty", "", false);
        // The temporary array lives until the call ends, and row() has copied its bytes by then.
        row("deep nesting", QByteArray(180, '[').append(QByteArray(180, ']')).constData(), false);
    }

    void sameValueAsTheGeneralParserOrDeclines()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, quick);
        const std::optional<Json> mine = st::parse(text);
        QCOMPARE(mine.has_value(), quick);
        if (!mine)
            return;
        const std::optional<Json> general = kavo::json::parse(text);
        QVERIFY(general);
        // Equal dumps also prove that both values have the same shape, which the walk below relies
        // on.
        QCOMPARE(kavo::json::dump(*mine), kavo::json::dump(*general));
        // The kinds of numbers match too (the readers tell integers from decimals).
        const std::function<bool(const Json&, const Json&)> sameKinds = [&](const Json& a, const Json& b) {
            // Comparing types catches what the dump can't: a signed and an unsigned 1 both print
            // as 1.
            if (a.type() != b.type())
                return false;
            if (a.is_structured()) {
                // Only the end of a is tested; b can't run out first because the dumps were equal.
                for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
                    if (!sameKinds(*ia, *ib))
                        return false;
                }
            }
            return true;
        };
        QVERIFY(sameKinds(*mine, *general));
    }

    void splitsOnlyTheCompactLayout_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("members"); // -1: declined
        // The brace inside "}" and the comma inside "x,y" belong to strings and must not end a
        // member, which leaves two members, a and c.
        QTest::newRow("compact") << QByteArray("{\"a\":[1,{\"b\":\"}\"}],\"c\":\"x,y\"}") << 2;
        QTest::newRow("empty") << QByteArray("{}") << 0;
        QTest::newRow("space between members") << QByteArray("{\"a\":1, \"c\":2}") << -1;
        QTest::newRow("space deep inside") << QByteArray("{\"a\":[1, 2]}") << -1;
        QTest::newRow("space inside a text is fine") << QByteArray("{\"a\":\"1, 2\"}") << 1;
        QTest::newRow("not an object") << QByteArray("[1]") << -1;
        QTest::newRow("bad value") << QByteArray("{\"a\":tru}") << -1;
    }

    void splitsOnlyTheCompactLayout()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, members);
        const auto split = st::splitObject(text);
        // Declining maps to -1, so it stays distinct from the 0 of an empty object.
        QCOMPARE(split ? int(split->size()) : -1, members);
    }

    void contentTextKeepsUntouchedBytes()
    {
        // The literal's bytes sit in static storage and outlive the temporary passed to split().
        auto content = st::ContentText::split(QByteArrayLiteral("{\"b\":[1.50,\"\\u0041\"],\"a\":{}}"));
        QVERIFY(content);
        // Parsing and writing again could turn 1.50 into 1.5 and the escape into A; the raw bytes
        // must survive.
        QCOMPARE(content->find("b")->toByteArray(), QByteArray("[1.50,\"\\u0041\"]"));
        QVERIFY(!content->find("c"));
        // Values are given as JSON text, hence the quotes inside "\"t\"" below. A known key is
        // replaced in its place and a new one goes to the end, so b still comes before a.
        content->set("a", "2");
        content->set("c_synced_at", "\"t\"");
        QCOMPARE(content->join(), QByteArray("{\"b\":[1.50,\"\\u0041\"],\"a\":2,\"c_synced_at\":\"t\"}"));
        // A key given twice, or written with an escape, is left to the general parser.
        QVERIFY(!st::ContentText::split(QByteArrayLiteral("{\"a\":1,\"a\":2}")));
        QVERIFY(!st::ContentText::split(QByteArrayLiteral("{\"\\u0061\":1}")));
    }

    void envelopeAsTheGeneralWriterWritesIt()
    {
        // The explicit length 10 keeps the zero byte after \xff; without it the text would stop
        // there.
        const QByteArray nonce(12, '\x01'), cipherText("\xff\x00 payload", 10), mac(16, '\x7f');
        const QByteArray joined = st::joinEnvelope(nonce, cipherText, mac);
        Json envelope = Json::object();
        envelope["nonce"] = nonce.toBase64().toStdString();
        envelope["cipher_text"] = cipherText.toBase64().toStdString();
        envelope["mac"] = mac.toBase64().toStdString();
        QCOMPARE(joined, kavo::json::dump(envelope));
        const auto parts = st::splitEnvelope(joined);
        QVERIFY(parts);
        // The parts are still base64 text, not decoded bytes.
        QCOMPARE(parts->cipherText.toByteArray(), cipherText.toBase64());
        QCOMPARE(parts->mac.toByteArray(), mac.toBase64());
        // Any other layout is declined (and read by the general parser instead).
        for (const char* other : {"{\"cipher_text\":\"AA==\",\"nonce\":\"AA==\",\"mac\":\"AA==\"}",
                                  "{\"nonce\": \"AA==\",\"cipher_text\":\"AA==\",\"mac\":\"AA==\"}",
                                  "{\"nonce\":\"AA==\",\"cipher_text\":\"AA==\",\"mac\":\"AA==\"} ",
                                  "{\"nonce\":\"A\\u0041==\",\"cipher_text\":\"AA==\",\"mac\":\"AA==\"}",
                                  "{\"nonce\":\"AA==\",\"cipher_text\":\"AA==\",\"mac\":\"AA==\",\"x\":1}"})
            QVERIFY2(!st::splitEnvelope(QByteArray(other)), other);
    }
};

// Runs without a GUI application. The moc include below is needed because the Q_OBJECT class is
// defined in this .cpp.
QTEST_GUILESS_MAIN(TestStoreText)
#include "tst_store_text.moc"
