/*
 * Checks how the address of a request is put together from a base, a route and query parameters,
 * and tests two pieces separately: the form encoding of the query and the removal of dot segments
 * from a path. The tests come in pairs: a _data function fills a table of named rows, then Qt Test
 * runs its partner once per row, where QFETCH reads the columns by name. Results are compared as
 * exact text, so parameter order, the letter case of escapes and each slash matter.
 */
#include "shared/network/request_address.h"

#include <QTest>

using namespace kavo::http;

class TestRequestAddress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void address_data();
    void address();
    void formEncoding_data();
    void formEncoding();
    void dotSegments_data();
    void dotSegments();
};

void TestRequestAddress::address_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QueryParams>("query");
    QTest::addColumn<QString>("expected");

    const QString base = QStringLiteral("https://kavo.example/mobile-api/index.php");
    QTest::newRow("route after base") << base << QStringLiteral("/auth/login") << QueryParams{}
                                      << QStringLiteral("https://kavo.example/mobile-api/index.php/auth/login");
    // Joined, the text holds "index.php//products//5"; both pairs shrink to one slash, while the
    // pair after "https:" must survive or the address loses its host part.
    QTest::newRow("doubled slashes collapse, scheme kept")
        << base << QStringLiteral("//products//5") << QueryParams{}
        << QStringLiteral("https://kavo.example/mobile-api/index.php/products/5");
    QTest::newRow("base ending in slash") << QStringLiteral("https://kavo.example/api/") << QStringLiteral("/x")
                                          << QueryParams{} << QStringLiteral("https://kavo.example/api/x");
    // Pairs are replaced in one pass and the result is not looked at again: in "///x" the first
    // two slashes become one and the third stays, giving "//x". Collapsing until no pair is left
    // would break this row.
    QTest::newRow("three slashes leave two, like a plain replace")
        << base << QStringLiteral("///x") << QueryParams{} << QStringLiteral("https://kavo.example/mobile-api/index.php//x");
    // The pair in "a//b" follows no colon and still has to stay, because a second "://" comes
    // before it.
    QTest::newRow("second scheme mark stops the collapse")
        << base << QStringLiteral("/go?to=https://a//b") << QueryParams{}
        << QStringLiteral("https://kavo.example/mobile-api/index.php/go?to=https://a//b");
    // A route with its own scheme replaces the base, and its path keeps the doubled slash that a
    // joined route would lose.
    QTest::newRow("https route used whole") << base << QStringLiteral("https://other.example/a//b") << QueryParams{}
                                            << QStringLiteral("https://other.example/a//b");
    QTest::newRow("http route used whole") << base << QStringLiteral("http://127.0.0.1:8/x") << QueryParams{}
                                           << QStringLiteral("http://127.0.0.1:8/x");
    // ".." takes "products" away and "." just drops out, so "/products/../clients/./5" becomes
    // "/clients/5".
    QTest::newRow("dot segments resolved") << base << QStringLiteral("/products/../clients/./5") << QueryParams{}
                                           << QStringLiteral("https://kavo.example/mobile-api/index.php/clients/5");
    // Dot removal must not reach the query: the value keeps both dots, and its slash is written as
    // %2F.
    QTest::newRow("dots in the query stay") << base << QStringLiteral("/a") << QueryParams{{QStringLiteral("p"), QStringLiteral("../x")}}
                                            << QStringLiteral("https://kavo.example/mobile-api/index.php/a?p=..%2Fx");
    QTest::newRow("query after question mark")
        << base << QStringLiteral("/app-version")
        << QueryParams{{QStringLiteral("platform"), QStringLiteral("windows")}, {QStringLiteral("build"), std::int64_t(12)}}
        << QStringLiteral("https://kavo.example/mobile-api/index.php/app-version?platform=windows&build=12");
    // The route already has a "?", so the parameters follow an "&"; a second "?" would become part
    // of the value of x.
    QTest::newRow("query after ampersand") << base << QStringLiteral("/a?x=1")
                                           << QueryParams{{QStringLiteral("y"), std::int64_t(2)}}
                                           << QStringLiteral("https://kavo.example/mobile-api/index.php/a?x=1&y=2");
    QTest::newRow("empty query adds nothing") << base << QStringLiteral("/a") << QueryParams{}
                                              << QStringLiteral("https://kavo.example/mobile-api/index.php/a");
}

void TestRequestAddress::address()
{
    QFETCH(QString, base);
    QFETCH(QString, route);
    QFETCH(QueryParams, query);
    QFETCH(QString, expected);
    QCOMPARE(buildAddress(base, route, query), expected);
}

void TestRequestAddress::formEncoding_data()
{
    QTest::addColumn<QueryParams>("query");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("space") << QueryParams{{QStringLiteral("q"), QStringLiteral("a b")}} << QByteArray("q=a+b");
    // A bare "+" stands for a space, as in the row above, so a real plus has to be escaped.
    QTest::newRow("plus") << QueryParams{{QStringLiteral("q"), QStringLiteral("+")}} << QByteArray("q=%2B");
    QTest::newRow("ampersand and equals") << QueryParams{{QStringLiteral("a&b"), QStringLiteral("c=d")}}
                                          << QByteArray("a%26b=c%3Dd");
    QTest::newRow("unreserved kept") << QueryParams{{QStringLiteral("k"), QStringLiteral("Az09-._~")}}
                                     << QByteArray("k=Az09-._~");
    // Each letter is two bytes in UTF-8 and each byte gets an upper-case escape: three letters,
    // six escapes.
    QTest::newRow("Arabic") << QueryParams{{QStringLiteral("q"), QStringLiteral("قلم")}}
                            << QByteArray("q=%D9%82%D9%84%D9%85");
    // A whole double keeps its ".0", so 2.0 does not turn into the integer text "2".
    QTest::newRow("numbers and booleans")
        << QueryParams{{QStringLiteral("i"), std::int64_t(-3)}, {QStringLiteral("d"), 2.0}, {QStringLiteral("t"), true},
                       {QStringLiteral("f"), false}}
        << QByteArray("i=-3&d=2.0&t=true&f=false");
    // A parameter without a value is written as its key alone, while empty text, even a null
    // QString, still gets the "=".
    QTest::newRow("none and empty text") << QueryParams{{QStringLiteral("bare"), std::monostate{}}, {QStringLiteral("e"), QString()}}
                                         << QByteArray("bare&e=");
}

void TestRequestAddress::formEncoding()
{
    QFETCH(QueryParams, query);
    QFETCH(QByteArray, expected);
    QCOMPARE(formQuery(query), expected);
}

void TestRequestAddress::dotSegments_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringLiteral("/a/b.c/d") << QStringLiteral("/a/b.c/d");
    QTest::newRow("single dot") << QStringLiteral("/a/./b") << QStringLiteral("/a/b");
    QTest::newRow("double dot") << QStringLiteral("/a/b/../c") << QStringLiteral("/a/c");
    // With nothing left to remove, ".." is dropped and the path stays rooted.
    QTest::newRow("above the root") << QStringLiteral("/../../a") << QStringLiteral("/a");
    // The last ".." removes "b" but leaves the slash before it, so the result still names a
    // folder.
    QTest::newRow("trailing double dot") << QStringLiteral("/a/b/..") << QStringLiteral("/a/");
    QTest::newRow("dots inside names") << QStringLiteral("/a/..b/.c") << QStringLiteral("/a/..b/.c");
}

void TestRequestAddress::dotSegments()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(removeDotSegments(path), expected);
}

QTEST_GUILESS_MAIN(TestRequestAddress)
#include "tst_request_address.moc"
