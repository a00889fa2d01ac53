#pragma once

// The client and supplier screens over a fake server, with a session the test sets directly.
//
//   PartyRig rig;
//   rig.session->signIn({"clients.manage"});
//   rig.server.on("GET", "/clients", FakeResponse::envelope(page));
//   auto page = rig.open<ClientsPage>();

#include "shared/di/provider_container.h"
#include "shared/navigation/page_context.h"
#include "shared/session/auth_controller.h"
#include "shared/widgets/states/section_card.h"
#include "support/fake_http_server.h"
#include "support/screen_rig.h"
#include "support/test_services.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <memory>

class ClosingNavigator : public RecordingNavigator {
public:
    void close(QWidget*, std::any) override { ++closed; }
    int closed = 0;
};

struct PartyRig {
    PartyRig()
    {
        wireTestServices(container, server.apiBase(), std::chrono::milliseconds(3000));
        container.overrideWith(authControllerProvider, [](ProviderContainer& c) -> std::unique_ptr<AuthController> {
            return std::make_unique<TestSession>(c);
        });
        session = &static_cast<TestSession&>(container.read(authControllerProvider));
        QVERIFY(QTest::qWaitFor([this] { return session->state().status != SessionStatus::initializing; }, 5000));
    }
    ~PartyRig() { QTest::qWait(20); }

    template <class P, class... Args>
    std::unique_ptr<P> open(Args&&... args)
    {
        auto page = std::make_unique<P>(context, std::forward<Args>(args)...);
        page->resize(900, 1600);
        page->show();
        QTest::qWait(0);
        return page;
    }

    // Requests of that method whose path ends with `route` (the query is left out).
    QList<RecordedRequest> requests(const QByteArray& method, const QByteArray& route) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : server.requests())
            if (r.method == method && r.path().endsWith(route))
                out << r;
        return out;
    }

    FakeHttpServer server;
    ProviderContainer container;
    ClosingNavigator navigator;
    PageContext context{container, navigator};
    TestSession* session = nullptr;
};

// What a page shows now, as a screen reader would find it.
inline QStringList shownLabels(const QWidget* page)
{
    QStringList out;
    for (const QLabel* l : page->findChildren<QLabel*>())
        if (l->isVisibleTo(page->window()) && !l->text().isEmpty())
            out << l->text();
    return out;
}

inline QStringList shownBadges(const QWidget* root)
{
    QStringList out;
    for (const SoftBadge* b : root->findChildren<SoftBadge*>())
        if (b->isVisibleTo(root->window()))
            out << b->text();
    return out;
}

// Visible widgets of type W named `name`, top to bottom.
template <class W = QWidget>
QList<W*> shown(const QWidget* page, const QString& name = QString())
{
    QList<W*> out;
    for (W* w : page->findChildren<W*>(name))
        if (w->isVisibleTo(page->window()))
            out << w;
    std::sort(out.begin(), out.end(), [page](W* a, W* b) {
        return a->mapTo(page->window(), QPoint()).y() < b->mapTo(page->window(), QPoint()).y();
    });
    return out;
}

template <class W = QAbstractButton>
W* shownNamed(const QWidget* page, const QString& name)
{
    const auto all = shown<W>(page, name);
    return all.isEmpty() ? nullptr : all.first();
}

// Types text as key presses; characters outside ASCII go one by one as text events.
inline void typeText(QWidget* field, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClicks(field, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
