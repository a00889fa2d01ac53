/*
 * Carries out navigations on a stack of pages. Calls that change the stack hand their work to
 * runOrDefer() as a step, so one step ends before the next begins. A location passes the redirect
 * rule and the route table; goNow() then builds the whole stack it declares, while push() and
 * pushPage() add one entry and wait on a result shared with it. While the router lives, drop()
 * completes that result and retires the page. A location without a route, or a factory that
 * throws, ends in an error page.
 */
#include "shared/navigation/app_router.h"

#include "shared/errors/error_text.h"
#include "shared/navigation/pending_result.h"
#include "shared/navigation/redirect_rule.h"
#include "shared/navigation/route_aware.h"
#include "shared/widgets/states/state_views.h"

using namespace kavo::nav;
using namespace Qt::StringLiterals;

namespace {

const QString homeActionText = u"العودة إلى الرئيسية"_s;

} // namespace

AppRouter::AppRouter(ProviderContainer& container, const std::vector<RouteDef>& table, QObject* parent)
    : QObject(parent), m_container(container), m_table(table)
{
}

AppRouter::~AppRouter()
{
    // Waiters get an empty result before their page goes. Pages are deleted at once here, without
    // pageDropped; one already destroyed by its owner reads as null, which delete accepts.
    for (Entry& entry : m_entries) {
        if (entry.result)
            entry.result->complete({});
        delete entry.page.data();
    }
}

void AppRouter::reset(const AuthState& session, const AppUpdateState& update)
{
    // Emptying the stack first leaves goNow() nothing to reuse, so even a splash page already
    // showing is built again. The states are captured by value because a deferred step may run
    // after the caller has returned.
    runOrDefer([this, session, update] {
        m_session = session;
        m_update = update;
        while (!m_entries.empty()) {
            drop(m_entries.back(), {});
            m_entries.pop_back();
        }
        goNow(u"/splash"_s, {});
    });
}

QWidget* AppRouter::topPage() const
{
    return m_entries.empty() ? nullptr : m_entries.back().page.data();
}

RouteFrame AppRouter::topFrame() const
{
    return m_entries.empty() ? RouteFrame::window : m_entries.back().frame;
}

QString AppRouter::currentLocation() const
{
    return m_entries.empty() ? QString() : m_entries.back().location;
}

void AppRouter::go(const QString& location, std::any extra)
{
    runOrDefer([this, location, extra = std::move(extra)] { goNow(location, extra); });
}

QCoro::Task<std::any> AppRouter::push(const QString& location, std::any extra)
{
    auto pending = std::make_shared<PendingResult>();
    runOrDefer([this, location, extra = std::move(extra), pending] {
        // Redirects are worked out when the step runs, not when push() was called, so a deferred
        // push follows the states of that moment. Pushing "/login" while signed in puts the
        // dashboard on top.
        const RedirectResult target = resolveRedirects(location, m_session.status, gateStatus(m_update));
        const auto found = target.tooMany ? std::nullopt : findRoute(m_table, target.location);
        Entry entry;
        if (found) {
            entry = buildEntry(target.location, found->route, RouteMatch{target.location, found->route->pattern, found->params},
                               extra, true);
        } else {
            entry.location = target.location;
            entry.pushed = true;
            entry.frame = topFrame();
            entry.page = errorPage(target.tooMany ? u"تعذر فتح الصفحة بسبب كثرة التحويلات."_s
                                                  : u"الصفحة المطلوبة غير موجودة."_s);
        }
        entry.result = pending;
        m_entries.push_back(std::move(entry));
        Q_EMIT stackChanged();
    });
    // Nothing of the router is touched after the wait: it may be gone by then.
    // A named awaiter: GCC 12 may destroy a temporary in a co_await expression twice.
    PendingResultAwaiter awaiter{pending};
    std::any result = co_await awaiter;
    co_return result;
}

QCoro::Task<std::any> AppRouter::pushPage(QWidget* page)
{
    auto pending = std::make_shared<PendingResult>();
    QPointer<QWidget> guarded(page);
    runOrDefer([this, guarded, pending] {
        // The page can be destroyed while the step waits in the queue; completing here keeps the
        // caller from waiting for ever.
        if (!guarded) {
            pending->complete({});
            return;
        }
        Entry entry;
        // A plain page has no location of its own and borrows the one below, so currentLocation()
        // reads the same before and after.
        entry.location = currentLocation();
        entry.frame = topFrame();
        entry.pushed = true;
        entry.page = guarded;
        entry.result = pending;
        m_entries.push_back(std::move(entry));
        Q_EMIT stackChanged();
    });
    // A named awaiter: GCC 12 may destroy a temporary in a co_await expression twice.
    PendingResultAwaiter awaiter{pending};
    std::any result = co_await awaiter;
    co_return result;
}

void AppRouter::pop(std::any result)
{
    runOrDefer([this, result = std::move(result)] {
        if (m_entries.size() <= 1)
            return;
        drop(m_entries.back(), result);
        m_entries.pop_back();
        Q_EMIT stackChanged();
    });
}

void AppRouter::close(QWidget* page, std::any result)
{
    QPointer<QWidget> guarded(page);
    runOrDefer([this, guarded, result = std::move(result)] {
        // The null check must come before the search: an entry whose page was destroyed elsewhere
        // also holds null and would match. The page may lie anywhere in the stack, and those above
        // it stay.
        if (!guarded || m_entries.size() <= 1)
            return;
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->page == guarded) {
                drop(*it, result);
                m_entries.erase(it);
                Q_EMIT stackChanged();
                return;
            }
        }
    });
}

void AppRouter::goNow(const QString& location, const std::any& extra)
{
    const RedirectResult target = resolveRedirects(location, m_session.status, gateStatus(m_update));
    const std::vector<DeclaredEntry> declared =
        target.tooMany ? std::vector<DeclaredEntry>{} : declaredStack(m_table, target.location);

    std::deque<Entry> next;
    if (declared.empty()) {
        Entry entry;
        entry.location = target.location;
        entry.page = errorPage(target.tooMany ? u"تعذر فتح الصفحة بسبب كثرة التحويلات."_s
                                              : u"الصفحة المطلوبة غير موجودة."_s);
        next.push_back(std::move(entry));
    } else {
        // Declared pages keep their identity while the pattern at their depth stays the same.
        bool keeping = true;
        // Depths are compared from the bottom up. If "/sales" is the parent of "/sales/:id", going
        // from "/sales/12" to "/sales/13" keeps the list page as it stands, and the record page
        // only if its updateRoute() accepts id 13.
        for (size_t i = 0; i < declared.size(); ++i) {
            const DeclaredEntry& d = declared[i];
            const bool leaf = i + 1 == declared.size();
            if (keeping && i < m_entries.size()) {
                Entry& old = m_entries[i];
                // A pushed entry is not reused even for the same route, since its caller is
                // waiting for the result that dropping it delivers.
                const bool samePattern = !old.pushed && old.route == d.route && old.page;
                bool reuse = false;
                if (samePattern && !invalidIdParameter(d.match.params)) {
                    if (old.location == d.match.location)
                        reuse = true;
                    else if (auto* aware = dynamic_cast<RouteAware*>(old.page.data()))
                        reuse = aware->updateRoute(d.match);
                }
                if (reuse) {
                    old.location = d.match.location;
                    next.push_back(std::move(old));
                    // The emptied slot has neither page nor result, so the clean-up loop below
                    // does not retire the page just kept.
                    old = Entry{};
                    continue;
                }
            }
            // Above the first rebuilt depth everything is rebuilt too. The extra object reaches
            // only a newly built leaf, not a reused page.
            keeping = false;
            next.push_back(buildEntry(d.match.location, d.route, d.match, leaf ? extra : std::any{}, false));
        }
    }
    while (!m_entries.empty()) {
        drop(m_entries.back(), {});
        m_entries.pop_back();
    }
    m_entries = std::move(next);
    Q_EMIT stackChanged();
}

AppRouter::Entry AppRouter::buildEntry(const QString& location, const RouteDef* route, const RouteMatch& match,
                                       const std::any& extra, bool pushed)
{
    Entry entry;
    entry.location = location;
    entry.route = route;
    entry.frame = route->frame;
    entry.pushed = pushed;
    entry.page = buildPage(*route, match, extra);
    return entry;
}

QWidget* AppRouter::buildPage(const RouteDef& route, const RouteMatch& match, const std::any& extra)
{
    // A record id that is not a whole number would otherwise open record 0.
    if (invalidIdParameter(match.params))
        return errorPage(u"الرابط غير صالح: رقم السجل يجب أن يكون رقمًا صحيحًا."_s);
    try {
        // A null page, or a thrown value that is not a std::exception, falls through to the
        // general message, so callers get a page either way.
        QWidget* page = route.build(RouteArgs{PageContext{m_container, *this}, match, extra});
        if (page)
            return page;
    } catch (const std::exception& e) {
        return errorPage(kavo::errorText(e));
    } catch (...) {
    }
    return errorPage(u"تعذر فتح الصفحة."_s);
}

QWidget* AppRouter::errorPage(const QString& message)
{
    return new ErrorView(message, [this] { go(u"/dashboard"_s); }, nullptr, homeActionText);
}

// Leaves the entry itself in the stack for the caller to remove. The signal goes out while the
// page is still alive, so receivers can detach it.
void AppRouter::drop(Entry& entry, const std::any& result)
{
    if (entry.result)
        entry.result->complete(result);
    if (QWidget* page = entry.page.data()) {
        Q_EMIT pageDropped(page);
        page->hide();
        // Deleted after the current event: the page may be running the handler that led here.
        page->deleteLater();
    }
    entry.page = nullptr;
}

void AppRouter::runOrDefer(std::function<void()> step)
{
    // A navigation asked for while another is being carried out (say, by a page being built) runs
    // right after it, in order.
    if (m_busy) {
        m_deferred.push_back(std::move(step));
        return;
    }
    m_busy = true;
    step();
    // The queue is read again on each pass because a step may add to it. A step is moved out and
    // erased before it runs, as an addition could reallocate the vector under it. A page that
    // calls go("/a") and then go("/b") while being built ends on "/b".
    while (!m_deferred.empty()) {
        auto nextStep = std::move(m_deferred.front());
        m_deferred.erase(m_deferred.begin());
        nextStep();
    }
    m_busy = false;
}
