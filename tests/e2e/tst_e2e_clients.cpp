// A client made in the form shows in the clients list and in its details, through the real client
// against the stand-in server; a supplier likewise.
#include "e2e/e2e_client.h"
#include "e2e/e2e_helpers.h"

#include "features/auth/presentation/login_page.h"
#include "features/clients/presentation/client_details_page.h"
#include "features/clients/presentation/client_form_page.h"
#include "features/clients/presentation/clients_page.h"
#include "features/suppliers/presentation/supplier_details_page.h"
#include "features/suppliers/presentation/supplier_form_page.h"
#include "features/suppliers/presentation/suppliers_page.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/tap_card.h"
#include "standin_server.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using kavo::standin::StandinServer;

namespace {

// Longest time, in milliseconds, that a wait may poll for a page, a card or a route before the
// test fails.
constexpr int kWaitMs = 15000;


// Accepts a null page and answers null, so a wait can call it on client.page() before that page
// exists. With several matches the first visible one in tree order wins.
template <class W>
W* visibleChild(QWidget* page, const QString& name)
{
    if (!page)
        return nullptr;
    for (W* w : page->findChildren<W*>(name))
        if (w->isVisibleTo(page->window()))
            return w;
    return nullptr;
}

// Compares the whole accessible name, so a card whose name only contains the text is not taken.
TapCard* cardNamed(QWidget* page, const QString& name)
{
    if (!page)
        return nullptr;
    for (TapCard* c : page->findChildren<TapCard*>())
        if (c->isVisibleTo(page->window()) && c->accessibleName() == name)
            return c;
    return nullptr;
}

// The label's text must equal the given text exactly. A null page counts as not showing it, which
// lets the waits below cover both the opening of a page and its loading.
bool showsText(QWidget* page, const QString& text)
{
    if (!page)
        return false;
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->isVisibleTo(page->window()) && l->text() == text)
            return true;
    return false;
}

} // namespace

// Each test builds its own server and client, so a record made in one cannot turn up in the other.
// Both sign in first, save through the form, then find the card in the list and open its details.
class TestE2eClients : public QObject {
    Q_OBJECT

private:
    // Expects a started client that shows the login page. A failing check returns from this
    // function only, so callers must ask currentTestFailed() before going on.
    void signIn(E2eClient& client)
    {
        QTRY_VERIFY_WITH_TIMEOUT(client.page<LoginPage>() != nullptr, kWaitMs);
        E2eClient::settle();
        LoginPage* login = client.page<LoginPage>();
        login->codeField()->clear();
        login->usernameField()->clear();
        typeInto(login->codeField(), u"100"_s);
        typeInto(login->usernameField(), u"admin"_s);
        typeInto(login->passwordField(), u"admin123"_s);
        QTest::mouseClick(login->signInButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/dashboard"_s, kWaitMs);
        // Reaching the dashboard is not enough. This waits until one sync run has finished and
        // none is under way, so the test starts from a settled client.
        QTRY_VERIFY_WITH_TIMEOUT(client.sync().state().lastSyncAt.has_value() && !client.sync().state().syncing, kWaitMs);
    }

private Q_SLOTS:
    void clientMadeInTheFormShowsInTheListAndDetails()
    {
        StandinServer server(e2e::demoLogins());
        QVERIFY(server.listen(0));
        E2eClient client(server.baseUrl());
        client.start();
        signIn(client);
        if (QTest::currentTestFailed())
            return;

        client.router().go(u"/clients"_s);
        QTRY_VERIFY_WITH_TIMEOUT(visibleChild<QPushButton>(client.page<ClientsPage>(), u"addClientButton"_s), kWaitMs);
        QTest::mouseClick(visibleChild<QPushButton>(client.page<ClientsPage>(), u"addClientButton"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<ClientFormPage>() != nullptr, kWaitMs);
        QCOMPARE(client.location(), u"/clients/new"_s);
        ClientFormPage* form = client.page<ClientFormPage>();
        // Typed with two spaces on each side, while the card and the details are looked up without
        // them. The name has to be trimmed on its way through the form and the server.
        typeInto(form->field("name"), u"  عميل الاختبار  "_s);
        typeInto(form->field("phone"), u"01234567890"_s);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/clients"_s, kWaitMs);

        // The list shows the new client at its next load: a search for it.
        auto* search = visibleChild<SearchField>(client.page<ClientsPage>(), u"clientsSearch"_s);
        QVERIFY(search);
        // Only the second word of the name is searched, and Return submits it. The card is then
        // matched by its full name.
        typeInto(search, u"الاختبار"_s);
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(cardNamed(client.page<ClientsPage>(), u"عميل الاختبار"_s), kWaitMs);
        QTest::mouseClick(cardNamed(client.page<ClientsPage>(), u"عميل الاختبار"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<ClientDetailsPage>() != nullptr, kWaitMs);
        // The page can exist before its data does, so the name is polled for. The phone number and
        // the "no invoices" text are then checked once, as they are expected together with it.
        QTRY_VERIFY_WITH_TIMEOUT(showsText(client.page<ClientDetailsPage>(), u"عميل الاختبار"_s), kWaitMs);
        QVERIFY(showsText(client.page<ClientDetailsPage>(), u"01234567890"_s));
        QVERIFY(showsText(client.page<ClientDetailsPage>(), u"لا توجد فواتير مسجلة لهذا العميل حتى الآن."_s));
        // Only the prefix is compared, because the rest of the route belongs to the record just
        // created.
        QVERIFY(client.location().startsWith(u"/clients/"_s));
    }

    void supplierMadeInTheFormShowsInTheListAndDetails()
    {
        StandinServer server(e2e::demoLogins());
        QVERIFY(server.listen(0));
        E2eClient client(server.baseUrl());
        client.start();
        signIn(client);
        if (QTest::currentTestFailed())
            return;

        // Goes straight to the form's route, unlike the client test, which gets there through the
        // add button of the list.
        client.router().go(u"/suppliers/new"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<SupplierFormPage>() != nullptr, kWaitMs);
        SupplierFormPage* form = client.page<SupplierFormPage>();
        typeInto(form->field("name"), u"مورد الاختبار"_s);
        typeInto(form->field("contact_name"), u"سامي"_s);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/suppliers"_s, kWaitMs);
        // The list below the form was built before the save; a new visit loads it again.
        client.router().go(u"/dashboard"_s);
        client.router().go(u"/suppliers"_s);
        // Polled because the revisited list needs its answer from the server first. The contact
        // name checked next must then be visible in the list too.
        QTRY_VERIFY_WITH_TIMEOUT(cardNamed(client.page<SuppliersPage>(), u"مورد الاختبار"_s), kWaitMs);
        QVERIFY(showsText(client.page<SuppliersPage>(), u"سامي"_s));
        QTest::mouseClick(cardNamed(client.page<SuppliersPage>(), u"مورد الاختبار"_s), Qt::LeftButton);
        // No separate wait for the page is needed, since showsText answers false while it is null.
        // The "no purchase invoices" text marks the end of loading, after which the name can be
        // checked at once.
        QTRY_VERIFY_WITH_TIMEOUT(showsText(client.page<SupplierDetailsPage>(), u"لا توجد فواتير شراء مرتبطة بهذا المورد."_s),
                                 kWaitMs);
        QVERIFY(showsText(client.page<SupplierDetailsPage>(), u"مورد الاختبار"_s));
    }
};

QTEST_MAIN(TestE2eClients)
#include "tst_e2e_clients.moc"
