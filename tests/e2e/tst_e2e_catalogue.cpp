// The catalogue through the real client against the stand-in: open a product from the list, read
// its drawn barcode and QR code back, add a serial number and see the counts follow.
#include "e2e/e2e_client.h"
#include "e2e/e2e_helpers.h"

#include "features/products/presentation/code_views.h"
#include "features/products/presentation/product_card.h"
#include "features/products/presentation/product_details_page.h"
#include "features/products/presentation/product_serials_page.h"
#include "features/products/presentation/products_page.h"
#include "features/products/zbar_decode.h"
#include "features/auth/presentation/login_page.h"
#include "shared/widgets/form_dialog.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/states/section_card.h"
#include "standin_server.h"
#include "support/widget_queries.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using kavo::standin::DemoLogins;
using kavo::standin::StandinServer;

namespace {

// Upper limit in milliseconds for the QTRY waits. They poll and go on as soon as their condition
// holds, so only a failing run spends the whole 15 seconds.
constexpr int kWaitMs = 15000;

// Searches the whole tree under root, which must not be null. An empty name matches any object
// name. isVisibleTo asks whether the widget would show if its window did, so children of a hidden
// ancestor are left out.
template <class W>
QList<W*> visible(const QWidget* root, const QString& name = QString())
{
    QList<W*> out;
    for (W* w : root->findChildren<W*>(name))
        if (w->isVisibleTo(root->window()))
            out << w;
    return out;
}

// Paints the widget into an image of its own size, so the decoder reads what is really drawn and
// not the value the view was given.
QImage picture(QWidget* view)
{
    QImage image(view->size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels. The white fill gives the codes a known background
    // wherever the view itself paints nothing.
    image.fill(Qt::white);
    view->render(&image);
    return image;
}

} // namespace

// One long scenario in which each step leaves the state the next one needs: sign in, list,
// details, serials, then back. The server lives in the same process, so the test compares the
// screens with server.data() directly.
class E2eCatalogueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void productCodesAndSerials()
    {
        DemoLogins logins;
        // Must equal the company code typed into the login form below.
        logins.companyCode = u"100"_s;
        StandinServer server(logins);
        // Port 0 asks the system for a free port, so the client is built only after listening,
        // from the address the server then reports.
        QVERIFY(server.listen(0));
        E2eClient client(server.baseUrl());
        client.start();

        QTRY_VERIFY_WITH_TIMEOUT(client.page<LoginPage>() != nullptr, kWaitMs);
        E2eClient::settle();
        LoginPage* login = client.page<LoginPage>();
        // Emptied first, so the typed values do not depend on what the form already held.
        login->codeField()->clear();
        login->usernameField()->clear();
        typeInto(login->codeField(), u"100"_s);
        typeInto(login->usernameField(), u"admin"_s);
        typeInto(login->passwordField(), u"admin123"_s);
        QTest::mouseClick(login->signInButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/dashboard"_s, kWaitMs);

        // The list, from the stand-in's demo catalogue.
        client.router().go(u"/products"_s);
        // The page is tested before visible() because that function dereferences it. One visible
        // card is the sign that the products have arrived.
        QTRY_VERIFY_WITH_TIMEOUT(client.page<ProductsPage>() && !visible<ProductCard>(client.page<ProductsPage>()).isEmpty(),
                                 kWaitMs);
        // Points at the server's own record, found by its SKU. It is read again after the serial
        // is added, so the server has to outlive every use of it.
        const kavo::standin::Product* phone = nullptr;
        for (const auto& [id, p] : server.data().products)
            if (p.sku == "PH-SAM-A54")
                phone = &p;
        QVERIFY(phone);
        const QString location = u"/products/"_s + QString::number(phone->id);
        ProductCard* card = nullptr;
        // Rows are matched by accessible name. The callback returns true only while no card has
        // been found, and the card is handed out through the captured pointer.
        QVERIFY(e2e::walkRows(client.page<ProductsPage>(), [&](QWidget* row) {
            auto* c = qobject_cast<ProductCard*>(row);
            if (c && c->accessibleName() == QString::fromStdString(phone->name))
                card = c;
            return !card;
        }));
        QVERIFY(card);
        QTest::mouseClick(card, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), location, kWaitMs);

        // The details: the previews decode to the values the server sent.
        QTRY_VERIFY_WITH_TIMEOUT(client.page<ProductDetailsPage>()
                                     && !visible<Code128View>(client.page<ProductDetailsPage>()).isEmpty(),
                                 kWaitMs);
        ProductDetailsPage* details = client.page<ProductDetailsPage>();
        E2eClient::settle();
        // Exactly one symbol must be found in the picture, of type Code 128, and its text must be
        // the SKU of the chosen product.
        const QList<Decoded> bars = decode(picture(visible<Code128View>(details).first()));
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars[0].type, zbar::ZBAR_CODE128);
        QCOMPARE(bars[0].text, u"PH-SAM-A54"_s);
        const QList<Decoded> qr = decode(picture(visible<QrCodeView>(details).first()));
        QCOMPARE(qr.size(), 1);
        QCOMPARE(qr[0].text, u"PH-SAM-A54"_s);
        // The badge says "total 6". This is the starting figure for the six cards on the serials
        // page and for the seven expected at the end.
        QVERIFY(badgeTexts(details).contains(u"الإجمالي 6"_s));

        // Serial numbers: add one through the dialog.
        QTest::mouseClick(visible<QPushButton>(details, u"manageSerialsButton"_s).first(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), location + u"/serials"_s, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<ProductSerialsPage>()
                                     && visible<QWidget>(client.page<ProductSerialsPage>(), u"serialCard"_s).size() == 6,
                                 kWaitMs);
        ProductSerialsPage* serials = client.page<ProductSerialsPage>();
        QTest::mouseClick(visible<QPushButton>(serials, u"addSerialButton"_s).first(), Qt::LeftButton);
        FormDialog* dialog = nullptr;
        // The assignment inside the condition repeats the lookup at each poll, since the dialog
        // may not exist right after the click. When the wait ends well, dialog is set.
        QTRY_VERIFY_WITH_TIMEOUT((dialog = serials->findChild<FormDialog*>(u"serialCodeDialog"_s)) && dialog->isVisible(),
                                 kWaitMs);
        // Typed with a space on each side. The server is later expected to hold "E2E-SN-1" without
        // them, so this also covers the trimming.
        typeInto(dialog->findChild<QLineEdit*>(u"serialCodeField"_s), u" E2E-SN-1 "_s);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(visible<QWidget>(client.page<ProductSerialsPage>(), u"serialCard"_s).size() == 7, kWaitMs);
        // A seventh card alone would not prove what was saved, so the server's table must hold the
        // trimmed code under this very product.
        bool stored = false;
        for (const auto& [id, s] : server.data().serials)
            stored = stored || (s.code == "E2E-SN-1" && s.productId == phone->id);
        QVERIFY(stored);

        // Back on the details, the counts follow.
        client.router().pop();
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), location, kWaitMs);
        // Polled because the details may still show the old total of 6 for a moment after the
        // return. Only new figures can make it 7.
        QTRY_VERIFY_WITH_TIMEOUT(client.page<ProductDetailsPage>()
                                     && badgeTexts(client.page<ProductDetailsPage>()).contains(u"الإجمالي 7"_s),
                                 kWaitMs);
    }
};

// The class is defined in this source file, so the moc output for its Q_OBJECT has to be included
// at the end.
QTEST_MAIN(E2eCatalogueTest)
#include "tst_e2e_catalogue.moc"
