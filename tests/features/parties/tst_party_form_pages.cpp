// The client and supplier forms: payloads, the name rule, failures, the edit load and double presses.
#include "features/clients/presentation/client_form_page.h"
#include "features/suppliers/presentation/supplier_form_page.h"
#include "features/parties/party_rig.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/states/state_views.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Both forms behave alike; a row says which one runs.
struct FormKind {
    QByteArray route;         // "/clients" or "/suppliers"
    QList<QByteArray> keys;   // the body's keys in order
    QString forbidden;        // empty: the form checks no right
};

// Any name other than "client" gives the supplier form, so a misspelt row would quietly test that
// one.
FormKind kindOf(const QString& name)
{
    if (name == u"client"_s)
        return {"/clients", {"name", "phone", "email", "address", "notes"}, u"صلاحياتك لا تسمح بإضافة أو تعديل العملاء."_s};
    return {"/suppliers", {"name", "contact_name", "phone", "email", "address", "notes"}, QString()};
}

// Without an id the form creates a record; with one it loads that record and updates it. The page
// is built on the rig's context, so declare it after the rig.
std::unique_ptr<PartyFormPage> openForm(PartyRig& rig, const QString& kind, std::optional<std::int64_t> id)
{
    if (kind == u"client"_s)
        return rig.open<ClientFormPage>(id);
    return rig.open<SupplierFormPage>(id);
}

// Sets the text directly, without key presses or focus. A key whose widget is of neither kind is
// skipped without a word.
void setField(PartyFormPage* page, const char* key, const QString& text)
{
    QWidget* w = page->field(key);
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setText(text);
    else if (auto* notes = qobject_cast<QPlainTextEdit*>(w))
        notes->setPlainText(text);
}

// An unknown kind of widget reads as empty, so an empty result does not prove that the field
// exists.
QString fieldText(PartyFormPage* page, const char* key)
{
    QWidget* w = page->field(key);
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text();
    if (auto* notes = qobject_cast<QPlainTextEdit*>(w))
        return notes->toPlainText();
    return {};
}

// Serves both forms: contact_name is a key of the supplier form alone. The tests compare loaded
// and resent fields with these values.
Json storedRecord()
{
    return Json{{"id", 5},           {"name", "شركة النور"},    {"contact_name", "سامي"}, {"phone", "0100"},
                {"email", "a@b.c"},  {"address", "القاهرة"},   {"notes", "سطر"}};
}

// The marker keeps a missing or non-string value apart from an empty string, which the forms are
// expected to send.
QString text(const Json& body, const char* key)
{
    return body.contains(key) && body[key].is_string() ? QString::fromStdString(body[key].get<std::string>()) : u"<none>"_s;
}

// Empty when the box is missing or hidden, so one comparison covers both the text and whether it
// is shown.
QString errorBoxText(const QWidget* page)
{
    auto* box = page->findChild<QLabel*>(u"formError"_s);
    return box && box->isVisibleTo(page->window()) ? box->text() : QString();
}

} // namespace

class TestPartyFormPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The table shared by the tests that run for both forms. The "_data" ending keeps Qt Test from
    // running it as a test.
    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("client") << u"client"_s;
        QTest::newRow("supplier") << u"supplier"_s;
    }

    // Qt Test finds a table by the test's name plus "_data", so each test needs a slot of its own
    // that passes on to the shared one.
    void newRecordSendsEveryKeyTrimmedAndCloses_data() { kinds_data(); }
    void newRecordSendsEveryKeyTrimmedAndCloses()
    {
        QFETCH(QString, kind);
        const FormKind k = kindOf(kind);
        PartyRig rig;
        rig.session->signIn({u"clients.manage"_s});
        rig.server.on("POST", k.route, FakeResponse::envelope(storedRecord()));
        auto page = openForm(rig, kind, std::nullopt);
        QCOMPARE(page->saveButton()->text(), kind == u"client"_s ? u"حفظ العميل"_s : u"حفظ المورد"_s);
        setField(page.get(), "name", u"  شركة النور  "_s);
        setField(page.get(), "phone", u" 0100 "_s);
        // Trimming takes the leading line break and the trailing spaces but must leave the break
        // between the two lines.
        setField(page.get(), "notes", u"\nسطر أول\nسطر ثان  "_s);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        // Checked straight after the click: the button has to be busy before the answer arrives,
        // or a second press could get through.
        QVERIFY(page->saveButton()->isBusy());
        QTRY_COMPARE(rig.navigator.closed, 1);

        const auto posts = rig.requests("POST", k.route);
        QCOMPARE(posts.size(), 1);
        const Json body = *posts[0].json();
        QList<QByteArray> keys;
        for (const auto& [key, value] : body.items())
            keys << QByteArray::fromStdString(key);
        // Compares the whole list, so an extra, missing or moved key fails, not just a wrong
        // value.
        QCOMPARE(keys, k.keys);
        QCOMPARE(text(body, "name"), u"شركة النور"_s);
        QCOMPARE(text(body, "phone"), u"0100"_s);
        QCOMPARE(text(body, "notes"), u"سطر أول\nسطر ثان"_s);
        QCOMPARE(text(body, "email"), u""_s); // empty fields are sent, never left out
        QCOMPARE(text(body, "address"), u""_s);
    }

    void blankNameIsRefusedWithoutRequest_data() { kinds_data(); }
    // Four spaces are trimmed to nothing, so the rule works on the trimmed name and not on what
    // was typed.
    void blankNameIsRefusedWithoutRequest()
    {
        QFETCH(QString, kind);
        PartyRig rig;
        rig.session->signIn({u"clients.manage"_s});
        auto page = openForm(rig, kind, std::nullopt);
        setField(page.get(), "name", u"    "_s);
        setField(page.get(), "phone", u"0100"_s);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(shownLabels(page.get()).contains(u"الاسم مطلوب"_s));
        // Looks at all requests, not just posts, so it also shows that a form for a new record
        // loads nothing when it opens.
        QVERIFY(rig.server.requests().isEmpty());
        QVERIFY(page->saveButton()->isEnabled());
        QCOMPARE(rig.navigator.closed, 0);
    }

    void failedSaveShowsItsTextAndTheNextSaveHidesIt_data() { kinds_data(); }
    // The two failures carry different texts, so the second comparison cannot pass on a message
    // left from the first.
    void failedSaveShowsItsTextAndTheNextSaveHidesIt()
    {
        QFETCH(QString, kind);
        const FormKind k = kindOf(kind);
        PartyRig rig;
        rig.session->signIn({u"clients.manage"_s});
        int calls = 0;
        rig.server.on("POST", k.route, [&calls](const RecordedRequest&) {
            ++calls;
            if (calls == 1)
                return FakeResponse::failure(422, u"الاسم مستخدم من قبل."_s);
            // The delay holds the second failure back while the test checks that the first message
            // is gone.
            return FakeResponse::failure(500, u"تعذر الحفظ الآن."_s).withDelay(300);
        });
        auto page = openForm(rig, kind, std::nullopt);
        setField(page.get(), "name", u"النور"_s);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(errorBoxText(page.get()), u"الاسم مستخدم من قبل."_s);
        // The failure must give the button back, otherwise the user could not try again.
        QVERIFY(page->saveButton()->isEnabled());
        QCOMPARE(fieldText(page.get(), "name"), u"النور"_s); // what was typed stays

        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QCOMPARE(errorBoxText(page.get()), QString()); // hidden as soon as the save starts
        QTRY_COMPARE(errorBoxText(page.get()), u"تعذر الحفظ الآن."_s);
        QCOMPARE(rig.navigator.closed, 0);
    }

    // A second press, by mouse, keyboard or a screen reader, while one save runs sends nothing.
    void saveRunsOnceWhileBusy_data() { kinds_data(); }
    void saveRunsOnceWhileBusy()
    {
        QFETCH(QString, kind);
        const FormKind k = kindOf(kind);
        PartyRig rig;
        rig.session->signIn({u"clients.manage"_s});
        // The answer takes 400 ms, so the presses below fall while the save is under way.
        rig.server.on("POST", k.route, FakeResponse::envelope(storedRecord()).withDelay(400));
        auto page = openForm(rig, kind, std::nullopt);
        setField(page.get(), "name", u"النور"_s);
        // In the client form this already starts the save. The supplier form ignores it and starts
        // with the double click, so in both cases the later presses meet a busy form.
        QTest::keyClick(page->field("phone"), Qt::Key_Enter);
        QTest::mouseDClick(page->saveButton(), Qt::LeftButton);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTest::keyClick(page->field("name"), Qt::Key_Return);
        page->saveButton()->setFocus();
        QTest::keyClick(page->saveButton(), Qt::Key_Space);
        QTest::keyClick(page->saveButton(), Qt::Key_Return);
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(page->saveButton()))
            if (QAccessibleActionInterface* act = a->actionInterface())
                act->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(rig.navigator.closed, 1);
        // The form has closed, but a second request could still be on its way; it gets 100 ms to
        // show up in the count.
        QTest::qWait(100);
        QCOMPARE(rig.requests("POST", k.route).size(), 1);
    }

    // Return in a one-line field saves the client form; the supplier form saves only from its button.
    void returnInAField_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("saves");
        QTest::newRow("client") << u"client"_s << true;
        QTest::newRow("supplier") << u"supplier"_s << false;
    }
    // Return and Enter are pressed in all one-line fields. The client form must turn them into a
    // single save, the supplier form into none.
    void returnInAField()
    {
        QFETCH(QString, kind);
        QFETCH(bool, saves);
        const FormKind k = kindOf(kind);
        PartyRig rig;
        rig.session->signIn({u"clients.manage"_s});
        rig.server.on("POST", k.route, FakeResponse::envelope(storedRecord()));
        auto page = openForm(rig, kind, std::nullopt);
        setField(page.get(), "name", u"النور"_s);
        for (const QByteArray& key : k.keys) {
            // A multi-line field fails the cast and is skipped, because Return there belongs to
            // the text.
            auto* line = qobject_cast<QLineEdit*>(page->field(key.constData()));
            if (!line)
                continue;
            line->setFocus();
            QTest::keyClick(line, Qt::Key_Return);
            QTest::keyClick(line, Qt::Key_Enter);
        }
        // A save ends in the form closing; then no second request may follow.
        if (saves)
            QTRY_COMPARE(rig.navigator.closed, 1);
        QTest::qWait(100);
        QCOMPARE(rig.requests("POST", k.route).size(), saves ? 1 : 0);
        QCOMPARE(rig.navigator.closed, saves ? 1 : 0);
        if (saves)
            return;
        // For the supplier form: the ignored keys must not have left the button busy, and a click
        // must still save once.
        QVERIFY(!page->saveButton()->isBusy());
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.navigator.closed, 1);
        QCOMPARE(rig.requests("POST", k.route).size(), 1);
    }

    void editLoadsTheRecordOverTypedText_data() { kinds_data(); }
    // Loading wins over typing: what is typed before the record arrives is replaced, and what is
    // typed afterwards is sent.
    void editLoadsTheRecordOverTypedText()
    {
        QFETCH(QString, kind);
        const FormKind k = kindOf(kind);
        PartyRig rig;
        rig.session->signIn({u"clients.manage"_s});
        // The delay leaves time to type and press while the record is still loading.
        rig.server.on("GET", k.route + "/5", FakeResponse::envelope(storedRecord()).withDelay(300));
        rig.server.on("PUT", k.route + "/5", FakeResponse::envelope(storedRecord()));
        auto page = openForm(rig, kind, 5);
        QCOMPARE(page->saveButton()->text(), kind == u"client"_s ? u"تحديث العميل"_s : u"تحديث المورد"_s);
        setField(page.get(), "name", u"نص مؤقت"_s);
        // Nothing can be sent while the record is on its way.
        QVERIFY(!page->saveButton()->isEnabled());
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTest::keyClick(page->field("name"), Qt::Key_Return);
        QTRY_COMPARE(fieldText(page.get(), "name"), u"شركة النور"_s);
        QCOMPARE(fieldText(page.get(), "notes"), u"سطر"_s);
        if (kind == u"supplier"_s)
            QCOMPARE(fieldText(page.get(), "contact_name"), u"سامي"_s);
        QVERIFY(page->saveButton()->isEnabled());
        // The presses made during the load must be dropped, not kept and carried out once the
        // record is in.
        QVERIFY(rig.requests("PUT", k.route + "/5").isEmpty());

        setField(page.get(), "phone", u" 0122 "_s);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.navigator.closed, 1);
        const auto puts = rig.requests("PUT", k.route + "/5");
        QCOMPARE(puts.size(), 1);
        // One field was changed, but the name comes back as loaded: an update sends the untouched
        // fields too.
        QCOMPARE(text(*puts[0].json(), "phone"), u"0122"_s);
        QCOMPARE(text(*puts[0].json(), "name"), u"شركة النور"_s);
        QCOMPARE(rig.requests("GET", k.route + "/5").size(), 1); // loaded once
    }

    // A record that did not load must never be overwritten by blank fields: the form shows the
    // failure with a retry, and can be saved only once the record is in.
    void failedEditLoadKeepsSaveAwayUntilRetried_data() { kinds_data(); }
    void failedEditLoadKeepsSaveAwayUntilRetried()
    {
        QFETCH(QString, kind);
        const FormKind k = kindOf(kind);
        PartyRig rig;
        rig.session->signIn({u"clients.manage"_s});
        int gets = 0;
        rig.server.on("GET", k.route + "/5", [&gets](const RecordedRequest&) {
            // The counter fails the first load and answers the next one, so the retry succeeds
            // without changing the handler.
            return ++gets == 1 ? FakeResponse::failure(500, u"تعذر تحميل السجل."_s) : FakeResponse::envelope(storedRecord());
        });
        rig.server.on("PUT", k.route + "/5", FakeResponse::envelope(storedRecord()));
        auto page = openForm(rig, kind, 5);
        QTRY_VERIFY(page->findChild<ErrorView*>() && page->findChild<ErrorView*>()->isVisibleTo(page.get()));
        QVERIFY(shownLabels(page.get()).contains(u"تعذر تحميل السجل."_s));
        // The button is hidden but still exists, which is why the next line can press it.
        QVERIFY(!page->saveButton()->isVisibleTo(page.get()));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton); // even pressed directly, nothing goes out
        QTest::qWait(50);
        QVERIFY(rig.requests("PUT", k.route + "/5").isEmpty());

        QTest::mouseClick(page->findChild<ErrorView*>()->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(fieldText(page.get(), "name"), u"شركة النور"_s);
        // The fields may fill before the button returns, so it is waited for rather than checked
        // once.
        QTRY_VERIFY(page->saveButton()->isVisibleTo(page.get()) && page->saveButton()->isEnabled());
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.navigator.closed, 1);
        // The email was never touched here, so finding the stored value shows that the update was
        // built from the loaded record and not from blank fields.
        QCOMPARE(text(*rig.requests("PUT", k.route + "/5")[0].json(), "email"), u"a@b.c"_s);
    }

    // Runs for the client form alone, since the supplier form checks no right. An id is given, so
    // a form that loaded before checking would leave a request behind.
    void clientFormWithoutTheRightLoadsNothing()
    {
        PartyRig rig;
        rig.session->signIn({u"sales.view"_s});
        auto page = openForm(rig, u"client"_s, 5);
        QTest::qWait(100);
        QVERIFY(shownLabels(page.get()).contains(kindOf(u"client"_s).forbidden));
        QVERIFY(!page->saveButton()->isVisibleTo(page.get()));
        QVERIFY(rig.server.requests().isEmpty());
    }

    void clientIntroStats()
    {
        PartyRig rig;
        rig.session->signIn({u"clients.manage"_s});
        // A refused save still redraws the form but does not close it, so its labels can be read
        // afterwards.
        rig.server.on("POST", "/clients", FakeResponse::failure(422, u"مرفوض"_s));
        auto page = openForm(rig, u"client"_s, std::nullopt);
        QStringList labels = shownLabels(page.get());
        QVERIFY(labels.contains(u"إضافة عميل جديد"_s));
        QVERIFY(labels.contains(u"إضافة"_s));
        QVERIFY(labels.contains(u"عميل جديد"_s));
        // The stats follow the drawing (a save), not each keystroke.
        setField(page.get(), "name", u"  سامي  "_s);
        // shownLabels() reads labels and not input fields, so the typed name does not count until
        // the heading takes it over.
        QVERIFY(!shownLabels(page.get()).contains(u"سامي"_s));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        // The name appears without the spaces typed around it.
        QTRY_VERIFY(shownLabels(page.get()).contains(u"سامي"_s));
    }
};

// The forms are widgets, so the tests need the full application object that this macro creates
// when Qt Widgets is linked.
QTEST_MAIN(TestPartyFormPages)
#include "tst_party_form_pages.moc"
