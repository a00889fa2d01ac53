/*
 * Tests a text field that offers matching options while the user types, from the bare matching
 * rule up to choosing an entry in the popup. suggestionIndexes is checked alone with a table of
 * rows. The later slots build a field over Supplier values, send real key events to its line edit
 * and compare what it offers and which callbacks ran. Those slots show the field and wait for
 * focus before typing. The last slot builds the field directly to check its validator.
 */
#include "shared/widgets/suggesting_text_field.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>

using namespace kavo;
using namespace Qt::StringLiterals;

namespace {

struct Supplier {
    int id;
    QString name;
};

// Ids start at 1 while positions start at 0, so a test that expects an id cannot pass by getting a
// position instead.
std::vector<Supplier> suppliers(int count)
{
    std::vector<Supplier> out;
    for (int i = 1; i <= count; ++i)
        out.push_back({i, u"مورد %1"_s.arg(i)});
    return out;
}

// Types like a user: one key event per character (keyClicks cannot send Arabic).
void typeText(QWidget* w, const QString& text)
{
    // With Key_unknown the key code says nothing, and the line edit inserts the character carried
    // as the event's text. Each Click is a press and a release.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Turns positions into strings, so they can be compared with the string-list column of the data
// rows.
QStringList indexesText(const std::vector<int>& indexes)
{
    QStringList out;
    for (int i : indexes)
        out << QString::number(i);
    return out;
}

} // namespace

class TestSuggestingTextField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filter_data()
    {
        QTest::addColumn<QStringList>("displays");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("indexes");
        QStringList twenty;
        // Yields "item 0" to "item 19", more than the limit of 8, so the rows below can see the
        // cut.
        for (int i = 0; i < 20; ++i)
            twenty << u"item %1"_s.arg(i);
        QTest::newRow("empty text: first 8 in order") << twenty << QString()
                                                      << QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s};
        QTest::newRow("blank text counts as empty") << twenty << u"   "_s
                                                    << QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s};
        QTest::newRow("at most 8 matches") << twenty << u"item"_s
                                           << QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s};
        // "m 1" is found in "item 1" and in "item 10" to "item 19", eleven matches. The first
        // eight in list order are 1 and 10 to 16.
        QTest::newRow("substring, not prefix") << twenty << u"m 1"_s
                                               << QStringList{u"1"_s, u"10"_s, u"11"_s, u"12"_s, u"13"_s, u"14"_s, u"15"_s, u"16"_s};
        const QStringList mixed{u"Alpha Beta"_s, u"gamma"_s, u"ALBUM"_s, u"  trail al  "_s, u"none"_s};
        // The typed text is trimmed and case is ignored, so "  AL " searches for "al". It is found
        // in "Alpha Beta" (0), "ALBUM" (2) and "  trail al  " (3). Positions refer to the full
        // option list, not to the matches.
        QTest::newRow("upper case with spaces around matches either case")
            << mixed << u"  AL "_s << QStringList{u"0"_s, u"2"_s, u"3"_s};
        QTest::newRow("no match") << mixed << u"xyz"_s << QStringList{};
        QTest::newRow("no options") << QStringList{} << QString() << QStringList{};
        QTest::newRow("arabic") << QStringList{u"شركة النور"_s, u"مؤسسة الأمل"_s} << u"النور"_s << QStringList{u"0"_s};
    }
    void filter()
    {
        QFETCH(QStringList, displays);
        QFETCH(QString, text);
        QFETCH(QStringList, indexes);
        QCOMPARE(indexesText(suggestionIndexes(displays, text)), indexes);
    }

    void panelFollowsTheTypedText()
    {
        QStringList changes;
        std::optional<int> selected;
        SuggestingTextField* field = makeSuggestingTextField<Supplier>(
            u"اسم المورد"_s, u"اكتب اسم المورد"_s, suppliers(20), [](const Supplier& s) { return s.name; },
            [&](const Supplier& s) { selected = s.id; }, [&](const QString& t) { changes << t; }, {});
        // The factory returns a raw pointer to a field without a parent. The unique_ptr frees it
        // even when a failing check returns early, and it is destroyed before the variables its
        // callbacks refer to.
        std::unique_ptr<SuggestingTextField> owner(field);
        field->show();
        field->lineEdit()->setFocus();
        // Focus arrives only once the window system has activated the window, so the test polls
        // for it rather than checking once.
        QTRY_VERIFY(field->lineEdit()->hasFocus());
        QCOMPARE(field->lineEdit()->accessibleName(), u"اسم المورد"_s);

        typeText(field->lineEdit(), u"1"_s);
        QCOMPARE(changes, QStringList{u"1"_s});
        // Of the twenty names, 1 and 10 to 19 contain "1"; the limit of 8 stops the list at 16.
        QCOMPARE(field->offered(), (QStringList{u"مورد 1"_s, u"مورد 10"_s, u"مورد 11"_s, u"مورد 12"_s, u"مورد 13"_s,
                                                u"مورد 14"_s, u"مورد 15"_s, u"مورد 16"_s}));
        // Deleting back to empty offers the first 8.
        QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(field->offered().size(), 8);
        QCOMPARE(field->offered().first(), u"مورد 1"_s);
        QCOMPARE(field->offered().last(), u"مورد 8"_s);
        // Text that matches nothing closes the panel and stays as typed.
        typeText(field->lineEdit(), u"زز"_s);
        QVERIFY(field->offered().isEmpty());
        QCOMPARE(field->lineEdit()->text(), u"زز"_s);
    }

    void choosingAnOption()
    {
        QStringList changes;
        std::optional<int> selected;
        SuggestingTextField* field = makeSuggestingTextField<Supplier>(
            u"اسم المورد"_s, QString(), suppliers(3), [](const Supplier& s) { return s.name; },
            [&](const Supplier& s) { selected = s.id; }, [&](const QString& t) { changes << t; }, {});
        std::unique_ptr<SuggestingTextField> owner(field);
        field->show();
        field->lineEdit()->setFocus();
        QTRY_VERIFY(field->lineEdit()->hasFocus());
        typeText(field->lineEdit(), u"3"_s);
        QCOMPARE(field->offered(), QStringList{u"مورد 3"_s});
        QAbstractItemView* popup = field->findChild<QCompleter*>()->popup();
        // Return in the popup picks the current row, so a row must be made current first. The key
        // then goes to the popup, not to the line edit.
        popup->setCurrentIndex(popup->model()->index(0, 0));
        QTest::keyClick(popup, Qt::Key_Return);
        // The chosen entry is row 0 of the popup but position 2 of the options, with id 3. The
        // field must map the filtered row back to the original option.
        QCOMPARE(selected, std::optional<int>(3));
        QCOMPARE(field->lineEdit()->text(), u"مورد 3"_s);
        // The cursor ends up behind the chosen text, so further typing continues it.
        QCOMPARE(field->lineEdit()->cursorPosition(), int(field->lineEdit()->text().size()));
        QCOMPARE(changes, QStringList{u"3"_s}); // the chosen text is set by code: no onChanged
        QVERIFY(field->offered().isEmpty());
    }

    void withoutOptionsNoPanelEverOpens()
    {
        // The selection and change callbacks are left empty too, so the typing below also runs a
        // field that has no one to notify.
        SuggestingTextField* field = makeSuggestingTextField<Supplier>(
            u"اسم العميل"_s, QString(), {}, [](const Supplier& s) { return s.name; }, {}, {}, {});
        std::unique_ptr<SuggestingTextField> owner(field);
        field->show();
        field->lineEdit()->setFocus();
        QTRY_VERIFY(field->lineEdit()->hasFocus());
        QVERIFY(!field->hasOptions()); // the pencil: free typing only
        // Covers both ways a panel could open: on typed text, and on text deleted back to empty,
        // which offers the first options when there are any.
        typeText(field->lineEdit(), u"a"_s);
        QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        QVERIFY(field->offered().isEmpty());
    }

    void validatorJudgesOnFormValidation()
    {
        SuggestingTextField field(u"اسم العميل"_s, QString(), {}, {}, {},
                                  [](const QString& t) -> std::optional<QString> {
                                      // The validator answers a message when the text is wrong and
                                      // nullopt when it is fine. Spaces alone count as missing.
                                      if (t.trimmed().isEmpty())
                                          return u"اسم العميل مطلوب."_s;
                                      return std::nullopt;
                                  });
        // A new field is empty, so it fails. Each validate() call judges the text of that moment,
        // and the same field passes once a name is set.
        QVERIFY(!field.validate());
        field.lineEdit()->setText(u"أحمد"_s);
        QVERIFY(field.validate());
    }
};

QTEST_MAIN(TestSuggestingTextField)
#include "tst_suggesting_text_field.moc"
