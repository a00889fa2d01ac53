// Usage: kavo_screen_previews OUTPUT_DIR [NAME...]
// Renders sample states of the sign-in, forced-update, account, sync, dashboard, chat, party,
// invoice, invoice form and report screens to OUTPUT_DIR/NAME.png.
#include "app/sync_features.h"
#include "features/app_update/presentation/force_update_page.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/profile_page.h"
#include "features/auth/presentation/splash_page.h"
#include "features/chat/chat_repository.h"
#include "features/chat/presentation/chat_page.h"
#include "features/dashboard/dashboard_repository.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/sync/presentation/sync_center_page.h"
#include "platform/app_info.h"
#include "platform/secure_store_provider.h"
#include "shared/navigation/null_navigator.h"
#include "shared/network/http_client.h"
#include "shared/server/server_capabilities.h"
#include "shared/session/auth_controller.h"
#include "shared/storage/auth_storage.h"
#include "shared/sync/sync_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/update/app_update_controller.h"
#include "finance_previews.h"
#include "invoice_form_previews.h"
#include "invoice_previews.h"
#include "party_previews.h"
#include "report_previews.h"
#include "settings_previews.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QTextStream>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// State holders whose state the previews set directly.
template <class Base, class State>
struct Settable : Base {
    using Base::Base;
    // Passes the state to the controller's own setState, so listeners hear of it as of a real
    // change. The "this->" is needed because Base depends on the template argument, and the name
    // would not be looked up there without it.
    void set(State s) { this->setState(std::move(s)); }
};
using PreviewSession = Settable<AuthController, AuthState>;
using PreviewSync = Settable<SyncController, OfflineSyncState>;

// The surroundings of one screen: its own container, navigator and page context. main makes a new
// one for each picture, so overrides and states set for one screen do not reach the next.
struct Scene {
    ProviderContainer container;
    NullNavigator navigator;
    // Has to stay below container and navigator: members are initialised in the order of
    // declaration, and this one is built from the other two.
    PageContext context{container, navigator};

    // Installs the replacements before anything is read from the container. session() and sync()
    // depend on this, because they cast to the types created here.
    Scene()
    {
        container.overrideWith(secureStoreProvider, [](ProviderContainer&) -> std::unique_ptr<SecureStore> {
            return std::make_unique<MemorySecureStore>();
        });
        container.overrideWith(authControllerProvider, [](ProviderContainer& c) -> std::unique_ptr<AuthController> {
            return std::make_unique<PreviewSession>(c);
        });
        container.overrideWith(syncControllerProvider, [](ProviderContainer& c) -> std::unique_ptr<SyncController> {
            return std::make_unique<PreviewSync>(c);
        });
        // The previews reach no server: whatever a signed-in session still asks for goes to a
        // closed local port.
        container.overrideWith(httpClientProvider, [](ProviderContainer& c) {
            // Only the address is changed; the other options keep their defaults.
            HttpClient::Options options;
            options.baseAddress = u"http://127.0.0.1:9/mobile-api/index.php"_s;
            return std::make_unique<HttpClient>(c.read(authStorageProvider), c.read(appInfoProvider), options);
        });
        kavo::registerSyncFeatures(container);
    }
    // Lets the start-up jobs (the session restore) finish before a preview sets its own states.
    void settle()
    {
        // Reading the two controllers creates them, so that their start-up work is under way
        // before the wait begins.
        session();
        sync();
        QElapsedTimer t;
        t.start();
        // Keeps handling events for 300 ms instead of sleeping, since the start-up jobs need the
        // event loop to move on. A job that ended later could overwrite the state a preview has
        // set.
        while (t.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The cast is unchecked and holds only while the constructor's override creates a
    // PreviewSession; sync() relies on its own override in the same way.
    PreviewSession& session() { return static_cast<PreviewSession&>(container.read(authControllerProvider)); }
    PreviewSync& sync() { return static_cast<PreviewSync&>(container.read(syncControllerProvider)); }
};

// Id 4 and the name are repeated as the current user in SampleChat, so the signed-in person and
// the writer of two of the messages are the same.
AppUser sampleUser()
{
    AppUser u;
    u.id = 4;
    u.username = u"sara"_s;
    u.fullName = u"سارة محمود"_s;
    u.role = u"admin"_s;
    u.permissions = {u"sales.view"_s, u"sales.create"_s, u"cash.view"_s, u"reports.view"_s, u"clients.manage"_s,
                     u"inventory.manage"_s, u"suppliers.manage"_s, u"expenses.create"_s};
    return u;
}

// The dashboard of the demo company, as the stand-in answers it for its administrator.
class SampleDashboard : public DashboardRepository {
public:
    using DashboardRepository::DashboardRepository;
    QCoro::Task<DashboardData> fetchDashboard() override
    {
        DashboardData d;
        d.role = u"admin"_s;
        d.companyName = u"شركة النور للتجارة"_s;
        // The text must stay valid JSON, because the parse result is dereferenced straight away.
        d.cards = *kavo::json::parse(QByteArrayLiteral(
            R"({"total_cash": 184250.5, "stock_value": 932410, "sales_this_month": 126830.75,
                "purchases_this_month": 88400, "monthly_expenses": 14250, "outstanding_receivables": 42300.25,
                "outstanding_payables": 27150, "sales_today": 9480, "sales_this_week": 35620.5,
                "managed_cash_account": {"id": 1, "name": "الخزنة الرئيسية", "balance": 120500}})"));
        co_return d;
    }
};

class SampleChat : public ChatRepository {
public:
    using ChatRepository::ChatRepository;
    QCoro::Task<ChatOverviewEntity> fetchMessages() override
    {
        ChatOverviewEntity o;
        // Two messages come from this id and two from id 5, so the conversation shows the user's
        // own messages next to someone else's.
        o.currentUser.id = 4;
        o.currentUser.fullName = u"سارة محمود"_s;
        // Appends to o in the order of the calls, which therefore have to run from the oldest
        // message to the newest.
        auto add = [&](std::int64_t id, const QString& name, const QString& user, const QString& role, const QString& text,
                       const QString& at) {
            ChatMessageEntity m;
            m.userId = id;
            m.userName = name;
            m.userUsername = user;
            m.userRole = role;
            m.message = text;
            m.createdAt = at;
            o.items.push_back(m);
        };
        add(4, u"سارة محمود"_s, u"sara"_s, u"admin"_s, u"صباح الخير يا فريق، تم تحديث أسعار الإكسسوارات."_s, u"2026-12-13 09:05:00"_s);
        add(5, u"أحمد علي"_s, u"ahmed"_s, u"user"_s, u"تمام، هل وصلت شحنة الغلايات؟"_s, u"2026-12-13 09:20:00"_s);
        add(4, u"سارة محمود"_s, u"sara"_s, u"admin"_s, u"وصلت أمس وتم تسجيلها في مخزن المعادي."_s, u"2026-12-13 09:32:00"_s);
        add(5, u"أحمد علي"_s, u"ahmed"_s, u"user"_s, u"عميل يسأل عن لابتوب ديل، المتاح كام؟"_s, u"2026-12-15 12:00:00"_s);
        // Taken from the list once it is complete: four messages, the last at 2026-12-15 12:00:00.
        // back() needs at least one message to have been added.
        o.totalMessages = o.items.size();
        o.lastMessageAt = o.items.back().createdAt;
        co_return o;
    }
};

// Replaces the dashboard and chat repositories and then signs the sample user in. The session
// comes last so that whatever reacts to the sign-in already finds the samples. Call it after
// settle() and before building the page.
void useSamples(Scene& s)
{
    s.container.overrideWith(dashboardRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<DashboardRepository> {
        return std::make_unique<SampleDashboard>(c.read(apiClientProvider), c.read(offlineStoreProvider));
    });
    s.container.overrideWith(chatRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<ChatRepository> {
        return std::make_unique<SampleChat>(c.read(apiClientProvider));
    });
    AuthState a = AuthState::signedOut();
    a.status = SessionStatus::authenticated;
    a.user = sampleUser();
    s.session().set(a);
}

QueuedSyncOperation operation(const QString& id, const QString& kind, const QString& title, const QString& status,
                              double total, int items, int attempts, const QString& error, const QString& updated)
{
    QueuedSyncOperation o;
    o.localId = id;
    o.setKindText(kind);
    o.title = title;
    o.operationDate = u"2026-12-15"_s;
    o.totalAmount = total;
    o.itemCount = items;
    // The status must be a text that queueStatusFromStored knows, such as "queued", "conflict" or
    // "syncing", as its result is dereferenced without a test.
    o.status = *kavo::queueStatusFromStored(status);
    o.attempts = attempts;
    // An empty text leaves lastError unset, so an operation without an error is not taken for one
    // with a blank message.
    if (!error.isEmpty())
        o.lastError = error;
    o.updatedAt = updated;
    return o;
}

// Two operations wait with no attempts made, one is being sent, and one is in conflict with an
// error after two attempts. They are not in order of time: the second was updated at 09:35, after
// the first at 09:30.
OfflineSyncState sampleQueue()
{
    OfflineSyncState s;
    s.lastSyncAt = u"2026-12-16T09:41:07.120"_s;
    s.lastMessage = u"تمت مزامنة 3 عمليات، وبقيت عملية واحدة تحتاج مراجعة."_s;
    s.operations = {
        operation(u"a"_s, u"sale"_s, u"فاتورة بيع - محمد علي"_s, u"queued"_s, 1250.5, 3, 0, {}, u"2026-12-16T09:30:00"_s),
        operation(u"b"_s, u"expense"_s, u"إيجار المخزن"_s, u"conflict"_s, 4000, 1, 2,
                  u"الصندوق المحدد لا يملك رصيدًا كافيًا."_s, u"2026-12-16T09:35:00"_s),
        operation(u"c"_s, u"cash_transfer"_s, u"تحويل إلى صندوق الفرع"_s, u"syncing"_s, 900, 1, 1, {},
                  u"2026-12-16T09:20:00"_s),
        operation(u"d"_s, u"purchase"_s, u"فاتورة شراء - مورد الشرق"_s, u"queued"_s, 18340.75, 12, 0, {},
                  u"2026-12-16T09:10:00"_s),
    };
    return s;
}

// Sets the session state first, so that the page is built with the error message, or its absence,
// already there.
QWidget* login(Scene& s, bool withError)
{
    AuthState state = AuthState::signedOut();
    if (withError)
        state.errorMessage = u"اسم المستخدم أو كلمة المرور غير صحيحة."_s;
    s.session().set(state);
    auto* page = new LoginPage(s.context);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Filled only after 100 ms of events, so that anything the page does to its fields on opening
    // is over and cannot replace these texts.
    page->codeField()->setText(u"100"_s);
    page->usernameField()->setText(u"admin"_s);
    page->passwordField()->setText(u"secret"_s);
    return page;
}

// Reads the update controller just to have it created before the page; its state is left as it is.
QWidget* forceUpdate(Scene& s)
{
    auto& update = s.container.read(appUpdateControllerProvider);
    Q_UNUSED(update);
    return new ForceUpdatePage(s.context);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Set before a widget exists, so the pages are laid out from right to left for their Arabic
    // text.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    kavo::theme::applyAppTheme(app);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: kavo_screen_previews OUTPUT_DIR [NAME...]\n";
        return 2;
    }
    // How to build one screen and how large to draw it. make runs after the scene has settled, and
    // the widget it returns is deleted by main.
    struct Shot {
        std::function<QWidget*(Scene&)> make;
        QSize size;
    };
    // Being a QMap, it keeps the names sorted, which is also the order of a run without names. A
    // later insert under a name already present replaces that entry.
    QMap<QString, Shot> shots{
        {u"splash"_s, {[](Scene&) { return new SplashPage; }, {480, 720}}},
        {u"login"_s, {[](Scene& s) { return login(s, false); }, {480, 820}}},
        {u"login-error"_s, {[](Scene& s) { return login(s, true); }, {480, 900}}},
        {u"force-update"_s, {forceUpdate, {480, 720}}},
        {u"profile"_s, {[](Scene& s) {
             AuthState a = AuthState::signedOut();
             a.status = SessionStatus::authenticated;
             a.user = sampleUser();
             s.session().set(a);
             // Gives the page a queue with waiting, running and conflicting operations; without it
             // the page would show whatever state settle() left.
             s.sync().set(sampleQueue());
             return new ProfilePage(s.context);
         }, {900, 1900}}},
        {u"sync"_s, {[](Scene& s) {
             AuthState a = AuthState::signedOut();
             a.status = SessionStatus::authenticated;
             a.user = sampleUser();
             s.session().set(a);
             s.sync().set(sampleQueue());
             return new SyncCenterPage(s.context);
         }, {900, 2000}}},
        {u"dashboard"_s, {[](Scene& s) {
             // Must come before the page is created, so that its first request already goes to
             // SampleDashboard.
             useSamples(s);
             s.sync().set(sampleQueue());
             return new DashboardPage(s.context);
         }, {1200, 2300}}},
        {u"dashboard-narrow"_s, {[](Scene& s) {
             // Same samples as the wide dashboard but no queue, and 400 pixels wide, which makes
             // the page much taller.
             useSamples(s);
             return new DashboardPage(s.context);
         }, {400, 3350}}},
        {u"chat"_s, {[](Scene& s) {
             useSamples(s);
             return new ChatPage(s.context);
         }, {900, 1300}}},
        {u"sync-narrow"_s, {[](Scene& s) {
             // Shows the sync page with nothing queued. No user is set either, so the session
             // stays as settle() left it.
             OfflineSyncState empty;
             s.sync().set(empty);
             return new SyncCenterPage(s.context);
         }, {480, 1100}}},
    };
    // The name is captured by value because the lambda outlives this loop. Names ending in
    // "details" get a height of 1700, the others 1300.
    for (const QString& party : partyPreviewNames()) {
        shots.insert(party, {[party](Scene& s) {
                                 AuthState a = AuthState::signedOut();
                                 a.status = SessionStatus::authenticated;
                                 a.user = sampleUser();
                                 s.session().set(a);
                                 return partyPreview(party, s.container, s.context);
                             },
                             {900, party.endsWith(u"details"_s) ? 1700 : 1300}});
    }
    for (const QString& invoice : invoicePreviewNames()) {
        shots.insert(invoice, {[invoice](Scene& s) {
                                   AuthState a = AuthState::signedOut();
                                   a.status = SessionStatus::authenticated;
                                   a.user = sampleUser();
                                   s.session().set(a);
                                   // Only the sales list is drawn with queued operations; the
                                   // other invoice screens keep the sync state they start with.
                                   if (invoice == u"sales"_s)
                                       s.sync().set(sampleQueue());
                                   return invoicePreview(invoice, s.container, s.context);
                               },
                               {900, invoice == u"invoice-print"_s ? 1700 : 2000}});
    }
    // Both forms are 2150 high, to make room for their three lines.
    for (const QString& form : invoiceFormPreviewNames()) {
        shots.insert(form, {[form](Scene& s) {
                                AuthState a = AuthState::signedOut();
                                a.status = SessionStatus::authenticated;
                                a.user = sampleUser();
                                s.session().set(a);
                                return invoiceFormPreview(form, s.container, s.context);
                            },
                            {900, 2150}});
    }
    // The dialog is drawn at about its own size, 488 by 520. The "cash-account" prefix covers the
    // account list and the account details, which with "cash-summary-only" are 2400 high; the
    // expense screens are 1500.
    for (const QString& finance : financePreviewNames()) {
        shots.insert(finance, {[finance](Scene& s) {
                                   AuthState a = AuthState::signedOut();
                                   a.status = SessionStatus::authenticated;
                                   a.user = sampleUser();
                                   s.session().set(a);
                                   // As with sales, the expense list alone is given the queue.
                                   if (finance == u"expenses"_s)
                                       s.sync().set(sampleQueue());
                                   return financePreview(finance, s.container, s.context);
                               },
                               finance == u"cash-transfer-dialog"_s
                                   ? QSize(488, 520)
                                   : QSize(900, finance.startsWith(u"cash-account"_s) || finance == u"cash-summary-only"_s ? 2400 : 1500)});
    }
    // No session is set here, unlike in the loops above: reportPreview gets the container and the
    // session as settle() left it.
    for (const QString& report : reportPreviewNames())
        shots.insert(report, {[report](Scene& s) { return reportPreview(report, s.container, s.context); },
                              {report == u"logs"_s ? 900 : 1000, report == u"reports"_s ? 2300 : 1600}});
    // The height is chosen by the first test that fits: names starting with "settings-user" get
    // 900, exactly "settings" gets 3350, and the rest, "settings-narrow" among them, 4000.
    for (const QString& screen : settingsPreviewNames())
        shots.insert(screen, {[screen](Scene& s) { return settingsPreview(screen, s.container, s.context); },
                              {screen == u"settings-narrow"_s ? 560 : 1000, screen.startsWith(u"settings-user"_s) ? 900 : (screen == u"settings"_s ? 3350 : 4000)}});
    QDir out(args.first());
    // Creates missing parent directories too, and does no harm if the directory exists.
    out.mkpath(u"."_s);
    // Names given on the command line are drawn in that order, repeats included; with none given,
    // the whole map is drawn.
    const QStringList names = args.size() > 1 ? args.mid(1) : shots.keys();
    for (const QString& name : names) {
        // Checked when the name's turn comes, not beforehand: "out login nope" writes login.png
        // and then ends with 2.
        if (!shots.contains(name)) {
            QTextStream(stderr) << "unknown screen: " << name << "\n";
            return 2;
        }
        // Declared inside the loop so that it outlives the widget, which uses its context, and is
        // gone before the next screen starts.
        Scene scene;
        scene.settle();
        QWidget* w = shots.value(name).make(scene);
        // A plain QWidget subclass does not paint a style sheet background without this attribute;
        // together with the automatic fill it keeps the picture from having an unpainted ground.
        w->setAttribute(Qt::WA_StyledBackground);
        w->setAutoFillBackground(true);
        // Resized before being shown, so the first layout already has the final width.
        w->resize(shots.value(name).size);
        w->show();
        // One pass is not enough, because handling an event can post more: a sample answer
        // arrives, the page adds widgets, and those ask for a new layout. Five passes let such
        // chains run out before the picture is taken.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents();
        }
        // Draws the widget with its children into a pixmap; the file format follows from the .png
        // ending.
        w->grab().save(out.filePath(name + u".png"_s));
        // Deleted here and not left to the scene, which does not own it and is destroyed at the
        // end of this pass.
        delete w;
    }
    return 0;
}
