/*
 * Table-driven checks of the functions that turn numbers, money and dates into text and back. Each
 * slot ending in _data fills a table, and Qt Test runs the slot of the matching name once per row,
 * fetching the columns by name. Expected strings carry their invisible direction marks and
 * no-break spaces, so a lost mark fails even where both texts look alike. Writing and reading are
 * tied together by a round trip. The rows share no state, and the one process-wide setting
 * touched, the default locale, is put back before its result is compared.
 */
#include "shared/widgets/formatters.h"
#include "shared/widgets/number_text.h"

#include <QDate>
#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

using namespace kavo;

namespace {
// U+200F is the right-to-left mark and U+200E the left-to-right mark. Both have zero width, so
// they are built from code points to be visible here.
const QString rlm = QString(QChar(0x200F));
const QString lrm = QString(QChar(0x200E));
const QString nbsp = QString(QChar(0x00A0));
// Puts the parts in stored order: mark, digits, no-break space, currency. A minus sign belongs to
// the digits, so it follows the mark. The digits go through QLatin1String and must therefore be
// plain Latin text.
QString money(const char* digits) { return rlm + QLatin1String(digits) + nbsp + QStringLiteral("ج.م"); }
} // namespace

class TestFormatters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void currency_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouping and two decimals") << 1234.5 << money("1,234.50");
        QTest::newRow("millions, rounded") << 1234567.891 << money("1,234,567.89");
        QTest::newRow("negative") << -75.0 << money("-75.00");
        QTest::newRow("zero") << 0.0 << money("0.00");
        // A true zero loses its sign, while -0.001 further down keeps it: the sign follows the
        // value before rounding, not the digits shown.
        QTest::newRow("negative zero has no sign") << -0.0 << money("0.00");
        // The double nearest 0.005 lies slightly above it and the one nearest 1.005 slightly
        // below, so the stored value decides, not the decimal typed here.
        QTest::newRow("stored above half rounds up") << 0.005 << money("0.01");
        QTest::newRow("stored below half rounds down") << 1.005 << money("1.00");
        // 0.125 is exactly one eighth, a real tie. Rounding half to even would give 0.12.
        QTest::newRow("exact half away from zero") << 0.125 << money("0.13");
        // Also a real tie. Rounding halves upward would give -2.37, so this row tells "away from
        // zero" from "up".
        QTest::newRow("exact negative half away from zero") << -2.375 << money("-2.38");
        QTest::newRow("rounds to zero keeps the sign") << -0.001 << money("-0.00");
        // Rounding carries through six nines and adds a digit, so separators have to be placed
        // after rounding, not before.
        QTest::newRow("carry into a new group") << 999999.996 << money("1,000,000.00");
        QTest::newRow("three digits, no separator") << 999.0 << money("999.00");
        QTest::newRow("four digits") << 1000.0 << money("1,000.00");
        QTest::newRow("large exact double") << 1e15 << money("1,000,000,000,000,000.00");
    }
    void currency()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(formatCurrency(value), expected);
    }

    void currencyOfWholeNumbers()
    {
        QCOMPARE(formatCurrency(12), money("12.00"));
        QCOMPARE(formatCurrency(-1234), money("-1,234.00"));
        // A double has 53 bits of precision and would turn the final 7 into 8, so whole numbers
        // must not pass through one.
        QCOMPARE(formatCurrency(std::numeric_limits<std::int64_t>::max()), money("9,223,372,036,854,775,807.00"));
        // The smallest int64 has no positive counterpart in that type, so its digits cannot come
        // from simply negating it.
        QCOMPARE(formatCurrency(std::numeric_limits<std::int64_t>::min()), money("-9,223,372,036,854,775,808.00"));
    }

    void compact_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 12.0 << QStringLiteral("12");
        QTest::newRow("one decimal") << 2.5 << QStringLiteral("2.5");
        QTest::newRow("three decimals rounded") << 0.1239 << QStringLiteral("0.124");
        // Rounded to three places this is 1.200, and then the zeros at the end go.
        QTest::newRow("trailing zeros dropped") << 1.2004 << QStringLiteral("1.2");
        QTest::newRow("thousand, no point") << 1000.0 << QStringLiteral("1,000");
        QTest::newRow("no abbreviation") << 1500000.0 << QStringLiteral("1,500,000");
        // Only negative numbers get the left-to-right mark in front; the positive rows expect bare
        // digits.
        QTest::newRow("negative") << -4.0 << lrm + QStringLiteral("-4");
        QTest::newRow("negative rounding to zero") << -0.0001 << lrm + QStringLiteral("-0");
        QTest::newRow("negative zero has no sign") << -0.0 << QStringLiteral("0");
        // One sixteenth is stored exactly; half to even would give 0.062.
        QTest::newRow("exact half away from zero") << 0.0625 << QStringLiteral("0.063");
        // Becomes 10.000 after rounding. Dropping zeros has to stop at the point, or 10 would
        // shrink to 1.
        QTest::newRow("rounds up to a whole") << 9.9996 << QStringLiteral("10");
        QTest::newRow("percent of a progress") << 13.0 << QStringLiteral("13");
    }
    void compact()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(formatCompactNumber(value), expected);
    }

    void compactOfWholeNumbers()
    {
        QCOMPARE(formatCompactNumber(0), QStringLiteral("0"));
        QCOMPARE(formatCompactNumber(-1234567), lrm + QStringLiteral("-1,234,567"));
        QCOMPARE(formatCompactNumber(std::int64_t{100}), QStringLiteral("100"));
    }

    void nonFiniteValuesDoNotCrash()
    {
        // Only some text is demanded for NaN; its wording is left open. Infinity below must still
        // show the mark and the minus.
        QVERIFY(!formatCurrency(std::nan("")).isEmpty());
        QVERIFY(formatCompactNumber(-std::numeric_limits<double>::infinity()).startsWith(lrm + QStringLiteral("-")));
    }

    void readDecimal_data()
    {
        QTest::addColumn<QString>("text");
        // Where this is false the value column is not used, and readDecimalOrZero is expected to
        // give 0.0.
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << QStringLiteral("12") << true << 12.0;
        QTest::newRow("trimmed") << QStringLiteral("  7.5 ") << true << 7.5;
        QTest::newRow("blanks around a whole") << QStringLiteral(" 2 ") << true << 2.0;
        QTest::newRow("exponent without point") << QStringLiteral("1e3") << true << 1000.0;
        QTest::newRow("sign") << QStringLiteral("-3") << true << -3.0;
        QTest::newRow("plus sign") << QStringLiteral("+3") << true << 3.0;
        QTest::newRow("no digits before the point") << QStringLiteral(".5") << true << 0.5;
        QTest::newRow("no digits after the point") << QStringLiteral("5.") << true << 5.0;
        QTest::newRow("exponent") << QStringLiteral("1.5E3") << true << 1500.0;
        QTest::newRow("negative exponent") << QStringLiteral("25e-1") << true << 2.5;
        // Too small for a double gives zero, but too large, as in 1e400 below, is refused rather
        // than read as infinity.
        QTest::newRow("underflow reads as zero") << QStringLiteral("1e-400") << true << 0.0;
        QTest::newRow("point alone") << QStringLiteral(".") << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        // Grouped display text is not valid input: what formatCompactNumber writes for 1000 cannot
        // be read back.
        QTest::newRow("thousands separator") << QStringLiteral("1,000") << false << 0.0;
        QTest::newRow("decimal comma") << QStringLiteral("1,5") << false << 0.0;
        QTest::newRow("arabic-indic digits") << QStringLiteral("١٢") << false << 0.0;
        QTest::newRow("NaN") << QStringLiteral("NaN") << false << 0.0;
        QTest::newRow("Infinity") << QStringLiteral("Infinity") << false << 0.0;
        QTest::newRow("exponent too large") << QStringLiteral("1e999") << false << 0.0;
        QTest::newRow("out of range") << QStringLiteral("1e400") << false << 0.0;
        QTest::newRow("signed NaN") << QStringLiteral("-NaN") << false << 0.0;
        QTest::newRow("hex") << QStringLiteral("0x10") << false << 0.0;
        QTest::newRow("exponent without digits") << QStringLiteral("1e") << false << 0.0;
        QTest::newRow("inner space") << QStringLiteral("1 000") << false << 0.0;
    }
    void readDecimal()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(double, value);
        // The kavo:: is needed: inside this class the plain name finds the slot, which hides the
        // function.
        const auto read = kavo::readDecimal(text);
        // QCOMPARE leaves the slot on failure, so an empty result is not dereferenced below.
        QCOMPARE(read.has_value(), readable);
        if (readable)
            QCOMPARE(*read, value);
        QCOMPARE(readDecimalOrZero(text), readable ? value : 0.0);
    }

    void readWholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("value");
        QTest::newRow("id") << QStringLiteral("12") << true << qint64(12);
        QTest::newRow("negative") << QStringLiteral("-3") << true << qint64(-3);
        QTest::newRow("int64 max") << QStringLiteral("9223372036854775807") << true << qint64(9223372036854775807LL);
        // One past the largest int64 must be refused, not wrapped to a negative number.
        QTest::newRow("past int64") << QStringLiteral("9223372036854775808") << false << qint64(0);
        QTest::newRow("fraction") << QStringLiteral("1.5") << false << qint64(0);
        QTest::newRow("word") << QStringLiteral("abc") << false << qint64(0);
        QTest::newRow("empty") << QString() << false << qint64(0);
        // Blanks are not trimmed here, unlike in readDecimal, which accepts " 2 ".
        QTest::newRow("spaces") << QStringLiteral(" 4") << false << qint64(0);
        QTest::newRow("arabic-indic digits") << QStringLiteral("٤") << false << qint64(0);
    }
    void readWholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(qint64, value);
        const auto read = kavo::readWholeNumber(text);
        QCOMPARE(read.has_value(), readable);
        if (readable)
            QCOMPARE(*read, value);
    }

    void writeDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole gets a decimal") << 2.0 << QStringLiteral("2.0");
        QTest::newRow("fraction kept") << 2.5 << QStringLiteral("2.5");
        // The fewest digits that still read back as the same double.
        QTest::newRow("shortest form") << 0.1 << QStringLiteral("0.1");
        QTest::newRow("negative") << -12.25 << QStringLiteral("-12.25");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0.0");
        QTest::newRow("large stays fixed") << 1e20 << QStringLiteral("100000000000000000000.0");
        // The exponent form carries no added ".0", unlike 1e20 above.
        QTest::newRow("exponent from 1e21") << 1e21 << QStringLiteral("1e+21");
        QTest::newRow("smallest fixed") << 0.000001 << QStringLiteral("0.000001");
        QTest::newRow("exponent below 1e-6") << 1e-7 << QStringLiteral("1e-7");
    }
    void writeDecimal()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(kavo::writeDecimal(value), expected);
        // Every form written above, 1e+21 and 1e-7 included, has to be accepted by readDecimal.
        QCOMPARE(*kavo::readDecimal(kavo::writeDecimal(value)), value);
    }

    // The date fields' text: padded, Latin digits even where the default locale is Arabic.
    void dateText_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single-digit month and day") << QDate(2024, 3, 9) << QStringLiteral("2024-03-09");
        QTest::newRow("year end") << QDate(2026, 12, 31) << QStringLiteral("2026-12-31");
    }
    void dateText()
    {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        // A default-constructed QLocale takes the current default, so it must be made before the
        // switch.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        const QString text = kavo::todayText(date);
        // Restored before the comparison: a failing QCOMPARE returns at once and would leave
        // Arabic as the default for later tests.
        QLocale::setDefault(before);
        QCOMPARE(text, expected);
    }
};

// Nothing here needs a window, so a core application is enough.
QTEST_GUILESS_MAIN(TestFormatters)
#include "tst_formatters.moc"
