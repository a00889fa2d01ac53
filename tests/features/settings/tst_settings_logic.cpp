/*
 * Checks the rules behind the settings screen that need no widget: cleaning a backup's file name,
 * reading integers, building the printing payload, password messages, decoding backup bytes and
 * the share of administrators. Most tests come as a pair: a function ending in _data fills a
 * table, and QTest runs its namesake once for each row, fetching the columns by name. The two
 * printing tests without a table follow one record from JSON through entity and form, the second
 * going on to the payload. The tests share no state, so their order does not matter.
 */
#include "features/settings/presentation/settings_logic.h"

#include <QTest>

#include <limits>

using namespace kavo::settings;
using namespace Qt::StringLiterals;

class TestSettingsLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rule has two steps: keep what follows the last slash or backslash, then take that name
    // whole or replace it whole by the fallback. A bad name is not repaired: "a.sql." becomes
    // "backup.sql", not "a.sql".
    void backupFileName_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("expected");
        const QString fallback = u"backup.sql"_s;
        QTest::newRow("plain") << u"kavo-backup-100.sql"_s << u"kavo-backup-100.sql"_s;
        QTest::newRow("arabic") << u"نسخة احتياطية.sql"_s << u"نسخة احتياطية.sql"_s;
        QTest::newRow("empty") << QString() << fallback;
        QTest::newRow("slash path") << u"/var/backups/a.sql"_s << u"a.sql"_s;
        QTest::newRow("backslash path") << u"C:\\x\\b.sql"_s << u"b.sql"_s;
        // Both separators are mixed: cutting at the last one turns "..\../evil.sql" into
        // "evil.sql", so no ".." is left to climb out of the target folder.
        QTest::newRow("climbing") << u"..\\../evil.sql"_s << u"evil.sql"_s;
        QTest::newRow("folder only") << u"dir/"_s << fallback;
        QTest::newRow("dot") << u"."_s << fallback;
        QTest::newRow("dot dot") << u"a/.."_s << fallback;
        QTest::newRow("spaces only") << u"   "_s << fallback;
        // On Windows "c:backup.sql" means a file in the current folder of drive c, so the drive
        // part must not survive.
        QTest::newRow("colon") << u"c:backup.sql"_s << fallback;
        // Windows forbids these characters in file names. One row is made for each, such as
        // "a?b.sql", and newRow copies its tag, so the temporary string may go afterwards.
        for (const QChar c : u"<>\"|?*"_s)
            QTest::newRow(qPrintable(u"char "_s + c)) << (u"a"_s + c + u"b.sql"_s) << fallback;
        QTest::newRow("control") << u"a\u0001.sql"_s << fallback;
        QTest::newRow("newline") << u"a\n.sql"_s << fallback;
        QTest::newRow("delete") << u"a\u007f.sql"_s << fallback;
        // Windows drops dots and spaces at the end of a name, so the file made would not bear the
        // name asked for. A leading space is kept by the system and therefore here too.
        QTest::newRow("trailing dot") << u"a.sql."_s << fallback;
        QTest::newRow("trailing space") << u"a.sql "_s << fallback;
        QTest::newRow("leading space kept") << u" a.sql"_s << u" a.sql"_s;
        // Windows reserves these names in either case, with or without an extension. The numbered
        // ones are tested at both ends of their range, 1 and 9.
        for (const char* device : {"CON", "prn", "Aux", "NUL", "COM1", "com9", "LPT1", "lpt9"}) {
            const QString d = QString::fromLatin1(device);
            QTest::newRow(device) << d << fallback;
            QTest::newRow(qPrintable(d + u".sql"_s)) << (d + u".sql"_s) << fallback;
        }
        // Only the part before the first dot decides: "nul.tar.gz" is judged by "nul". Cutting at
        // the last dot would leave "nul.tar" and miss the device.
        QTest::newRow("device, two extensions") << u"nul.tar.gz"_s << fallback;
        QTest::newRow("device, space before extension") << u"CON .sql"_s << fallback;
        QTest::newRow("device in a path") << u"x/aux.sql"_s << fallback;
        // Near misses must stay as they are: the number is a single digit from 1 to 9, and the
        // device must be the whole stem, not its beginning or end.
        QTest::newRow("COM0 is no device") << u"COM0.sql"_s << u"COM0.sql"_s;
        QTest::newRow("LPT10 is no device") << u"LPT10.sql"_s << u"LPT10.sql"_s;
        QTest::newRow("CONSOLE is no device") << u"console.sql"_s << u"console.sql"_s;
        QTest::newRow("device inside a name") << u"my-con.sql"_s << u"my-con.sql"_s;
    }
    void backupFileName()
    {
        QFETCH(QString, server);
        QFETCH(QString, expected);
        // Qualified because the plain name would find this slot, which takes no argument.
        QCOMPARE(kavo::settings::backupFileName(server), expected);
    }

    // The text is trimmed, may carry a sign, and is decimal or hexadecimal after 0x. Whatever does
    // not fit a signed 64-bit integer gives no value. In the rows that are not read, the value 0
    // is only a filler.
    void readsIntegers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << u"80"_s << true << qint64(80);
        QTest::newRow("spaces around") << u"  12 "_s << true << qint64(12);
        QTest::newRow("zero") << u"0"_s << true << qint64(0);
        QTest::newRow("negative") << u"-5"_s << true << qint64(-5);
        QTest::newRow("plus") << u"+5"_s << true << qint64(5);
        // 1 * 16 + 15 = 31.
        QTest::newRow("hex") << u"0x1F"_s << true << qint64(31);
        QTest::newRow("negative hex") << u"-0x10"_s << true << qint64(-16);
        QTest::newRow("largest") << u"9223372036854775807"_s << true << std::numeric_limits<qint64>::max();
        // The lowest value has no positive counterpart in 64 bits, so a reader that parses the
        // digits first and negates afterwards would fail here.
        QTest::newRow("lowest") << u"-9223372036854775808"_s << true << std::numeric_limits<qint64>::min();
        QTest::newRow("too large") << u"9223372036854775808"_s << false << qint64(0);
        // This is 2^63, one above the largest value. It must be refused rather than wrap round to
        // the lowest one.
        QTest::newRow("hex too large") << u"0x8000000000000000"_s << false << qint64(0);
        QTest::newRow("empty") << QString() << false << qint64(0);
        QTest::newRow("spaces") << u"  "_s << false << qint64(0);
        QTest::newRow("fraction") << u"1.5"_s << false << qint64(0);
        // Refused although its value is whole: the form of the text counts, not the number it
        // stands for.
        QTest::newRow("whole decimal") << u"2.0"_s << false << qint64(0);
        QTest::newRow("exponent") << u"1e3"_s << false << qint64(0);
        QTest::newRow("inner space") << u"1 0"_s << false << qint64(0);
        QTest::newRow("bare prefix") << u"0x"_s << false << qint64(0);
        QTest::newRow("arabic digits") << u"٥"_s << false << qint64(0);
        QTest::newRow("sign only") << u"-"_s << false << qint64(0);
    }
    void readsIntegers()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(qint64, value);
        const auto read = readSettingsInteger(text);
        QCOMPARE(read.has_value(), reads);
        // An empty optional must not be dereferenced, so the value is compared only where one is
        // expected.
        if (reads)
            QCOMPARE(*read, value);
    }

    // Starts from an object without any key, so what the form shows comes from defaults alone:
    // empty texts, cleared flags, mode "a4" and these integers as text.
    void emptyRecordFillsTheDefaults()
    {
        const PrintingForm form = PrintingForm::fromEntity(PrintingSettingsEntity::fromJson(Json::object()));
        for (const QString& t : form.texts)
            QVERIFY(t.isEmpty());
        // Compared as one list, so two defaults in each other's place fail as well as a wrong
        // number.
        QCOMPARE(QStringList(form.integers.begin(), form.integers.end()),
                 (QStringList{u"1"_s, u"10"_s, u"80"_s, u"40"_s, u"30"_s, u"20"_s, u"1"_s}));
        for (bool f : form.flags)
            QVERIFY(!f);
        QCOMPARE(form.mode, u"a4"_s);
    }

    // Every key in the order the server expects, with its JSON type; texts trimmed, integers read.
    void printingPayloadKeysOrderAndTypes()
    {
        Json record = Json::object();
        record["company_name"] = "  متجر النور ";
        record["company_phone"] = "0100";
        record["company_address"] = "القاهرة";
        record["print_show_company_name"] = true;
        record["print_show_company_phone"] = false;
        record["print_show_company_address"] = true;
        record["print_show_thanks"] = false;
        record["print_logo_url"] = " https://x/logo.png ";
        // The capital letter is deliberate: the payload must return the mode as the record wrote
        // it.
        record["print_default_mode"] = "Thermal";
        record["print_copies"] = 2;
        // Zero must arrive as 0 and not be taken for a missing value. The height of -3 below
        // passes too, so integers are not held to a range on the way.
        record["print_page_margin_mm"] = 0;
        record["print_thermal_width_mm"] = 58;
        record["print_autoprint"] = true;
        record["label_show_company_name"] = false;
        record["label_show_product_name"] = true;
        record["label_show_sku"] = true;
        record["label_show_price"] = false;
        // A text of spaces is trimmed to "", yet its key must still be sent.
        record["label_price_prefix"] = "   ";
        record["label_currency"] = "ج.م";
        record["label_default_w_mm"] = 50;
        record["label_default_h_mm"] = -3;
        record["label_default_barcode_h_mm"] = 15;
        record["label_default_copies"] = 4;
        PrintingForm form = PrintingForm::fromEntity(PrintingSettingsEntity::fromJson(record));
        // The form keeps the spaces; they go only when printingPayload builds the body.
        QCOMPARE(form.texts[PrintingForm::companyName], u"  متجر النور "_s);
        // Replaces the 2 from the record. The payload must read the form's present text, trim it
        // and take it as hexadecimal, which gives the number 3.
        form.integers[PrintingForm::copies] = u" 0x3 "_s;

        const auto body = printingPayload(form);
        QVERIFY(body);
        // A vector of pairs fixes the order, since the loop below compares the body's entries with
        // it position by position.
        const std::vector<std::pair<const char*, Json>> expected = {
            {"company_name", "متجر النور"},       {"company_phone", "0100"},
            {"company_address", "القاهرة"},        {"print_show_company_name", true},
            {"print_show_company_phone", false},   {"print_show_company_address", true},
            {"print_show_thanks", false},          {"print_logo_url", "https://x/logo.png"},
            {"print_default_mode", "Thermal"},     {"print_copies", 3},
            {"print_page_margin_mm", 0},           {"print_thermal_width_mm", 58},
            {"print_autoprint", true},             {"label_show_company_name", false},
            {"label_show_product_name", true},     {"label_show_sku", true},
            {"label_show_price", false},           {"label_price_prefix", ""},
            {"label_currency", "ج.م"},             {"label_default_w_mm", 50},
            {"label_default_h_mm", -3},            {"label_default_barcode_h_mm", 15},
            {"label_default_copies", 4},
        };
        // Must come before the loop: a failed QCOMPARE leaves the test, so expected[i] cannot run
        // past the end.
        QCOMPARE(body->size(), expected.size());
        size_t i = 0;
        for (auto it = body->begin(); it != body->end(); ++it, ++i) {
            QCOMPARE(QString::fromStdString(it.key()), QString::fromLatin1(expected[i].first));
            QCOMPARE(it.value().type_name(), expected[i].second.type_name());
            // The type name is "number" for whole and fractional values alike, so integers need
            // this further check.
            if (it.value().is_number())
                QVERIFY(it.value().is_number_integer());
            QCOMPARE(QString::fromStdString(it.value().dump()), QString::fromStdString(expected[i].second.dump()));
        }
    }

    // One bad field is enough to refuse the whole payload. An empty text counts as bad too; it
    // does not fall back to the default.
    void printingPayloadRefusesABadInteger_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("copies empty") << int(PrintingForm::copies) << QString();
        QTest::newRow("margin fraction") << int(PrintingForm::pageMargin) << u"2.5"_s;
        QTest::newRow("label copies word") << int(PrintingForm::labelCopies) << u"two"_s;
    }
    void printingPayloadRefusesABadInteger()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        PrintingForm form;
        form.integers.fill(u"1"_s);
        // Proves that the form is acceptable with "1" everywhere, so the refusal below can only
        // come from the one field changed.
        QVERIFY(printingPayload(form));
        form.integers[field] = text;
        QVERIFY(!printingPayload(form));
    }

    // Lengths are counted and the two entries compared after trimming: "  abcde  " has nine
    // characters but counts as five, and "  abcdef" matches "abcdef". Each field has its own
    // message, so a password that is too short but repeated correctly gets no complaint at the
    // confirmation. An empty expected text means no message.
    void ownPasswordRules_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("passwordMessage");
        QTest::addColumn<QString>("confirmationMessage");
        QTest::newRow("both empty") << QString() << QString() << u"أدخل كلمة المرور الجديدة"_s << u"أكد كلمة المرور"_s;
        QTest::newRow("spaces only") << u"   "_s << u" "_s << u"أدخل كلمة المرور الجديدة"_s << u"أكد كلمة المرور"_s;
        QTest::newRow("five inside spaces") << u"  abcde  "_s << u"abcde"_s << u"يجب ألا تقل عن 6 أحرف"_s << QString();
        QTest::newRow("six after spaces") << u"  abcdef"_s << u"abcdef"_s << QString() << QString();
        QTest::newRow("differ") << u"abcdef"_s << u"abcdeg"_s << QString() << u"كلمتا المرور غير متطابقتين"_s;
    }
    void ownPasswordRules()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, passwordMessage);
        QFETCH(QString, confirmationMessage);
        QCOMPARE(newPasswordMessage(password).value_or(QString()), passwordMessage);
        // Qualified because the local variable fetched above hides the function's name.
        QCOMPARE(kavo::settings::confirmationMessage(password, confirmation).value_or(QString()), confirmationMessage);
    }

    // Bytes that are not valid UTF-8 become U+FFFD and decoding goes on, so the text around them
    // is kept. The rows fix how many replacements appear, which depends on where a sequence stops
    // being possible.
    void decodesBackupText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("valid") << QByteArray("-- نسخة") << u"-- نسخة"_s;
        // The literal is split because "b" is a hexadecimal digit and would otherwise be read as
        // part of the escape.
        QTest::newRow("stray byte") << QByteArray("a\xff" "b") << u"a\uFFFDb"_s;
        // E2 82 is a proper beginning that lacks its third byte, so both bytes together give one
        // replacement.
        QTest::newRow("cut sequence") << QByteArray("a\xe2\x82" "b") << u"a\uFFFDb"_s;
        QTest::newRow("cut at the end") << QByteArray("a\xe2\x82") << u"a\uFFFD"_s;
        QTest::newRow("overlong") << QByteArray("\xc0\xaf") << u"\uFFFD\uFFFD"_s;
        // After ED only 80 to 9F may follow. A0 breaks the sequence at once, so each of the three
        // bytes is replaced separately.
        QTest::newRow("surrogate half") << QByteArray("\xed\xa0\x80") << u"\uFFFD\uFFFD\uFFFD"_s;
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << u"\U0001F600"_s;
        // After F4 the highest second byte is 8F, which ends at U+10FFFF. 90 goes beyond it, which
        // leaves four single replacements.
        QTest::newRow("beyond unicode") << QByteArray("\xf4\x90\x80\x80") << u"\uFFFD\uFFFD\uFFFD\uFFFD"_s;
    }
    void decodesBackupText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeBackup(bytes), text);
    }

    // The share is admins divided by users, 2 / 4 = 0.5, and is held at 1: 5 / 2 would be 2.5. A
    // user count of zero or below gives 0 without dividing.
    void adminShare_data()
    {
        QTest::addColumn<qint64>("users");
        QTest::addColumn<qint64>("admins");
        QTest::addColumn<double>("share");
        QTest::newRow("no users") << qint64(0) << qint64(3) << 0.0;
        QTest::newRow("negative users") << qint64(-1) << qint64(1) << 0.0;
        QTest::newRow("half") << qint64(4) << qint64(2) << 0.5;
        QTest::newRow("more admins than users") << qint64(2) << qint64(5) << 1.0;
    }
    void adminShare()
    {
        QFETCH(qint64, users);
        QFETCH(qint64, admins);
        QFETCH(double, share);
        SettingsSummaryEntity summary;
        summary.usersCount = users;
        summary.adminsCount = admins;
        QCOMPARE(kavo::settings::adminShare(summary), share);
    }
};

// Runs with a QCoreApplication, so no display is needed; a test that creates a widget would not
// work here.
QTEST_GUILESS_MAIN(TestSettingsLogic)
#include "tst_settings_logic.moc"
