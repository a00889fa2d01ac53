/*
 * Shows the signed-in account as a column of cards, rebuilt from the session, the server
 * capabilities and the offline queue. The constructor watches those three controllers and calls
 * render(), which shows a loading view until a user is present and then stacks the cards in a
 * fixed order, some of them under a condition. What the user may reach is decided by the functions
 * of profile_summary.h, and the code here turns their answers into widgets. Cards that merely
 * display data come from free functions, while the parts with buttons are members because their
 * handlers need the page's navigator or its sign-out.
 */
#include "features/auth/presentation/profile_page.h"

#include "features/auth/presentation/profile_summary.h"
#include "shared/async/fire_and_forget.h"
#include "shared/errors/error_text.h"
#include "shared/server/server_capabilities.h"
#include "shared/session/auth_controller.h"
#include "shared/sync/sync_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/info_row.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/tap_card.h"
#include "shared/widgets/two_card_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::profile;

namespace {

// One quick link: a tinted rounded row with the icon in a square of its colour, the title, the
// subtitle and a forward arrow; the whole row is one button for the keyboard and screen readers.
class AccountActionTile : public TapCard {
public:
    AccountActionTile(const QuickLink& link, QWidget* parent = nullptr) : TapCard(link.title, parent)
    {
        setObjectName(QStringLiteral("accountActionTile"));
        // Leaves the route readable on the tile itself; the click handler made in quickLinksCard()
        // carries its own copy and does not read this property.
        setProperty("route", link.route);
        const QColor accent = QColor::fromRgba(link.color);
        setLook(tintedLook(accent, false));
        column()->setContentsMargins(14, 12, 14, 12);
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* icon = new QLabel(this);
        icon->setFixedSize(42, 42);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(iconPixmap(link.icon, theme::color(theme::colors::onBrand), 22, devicePixelRatioF()));
        // QColor::name() gives #rrggbb without the alpha part, so the square is opaque even for an
        // accent that carries transparency.
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(accent.name()).arg(theme::radius::icon));
        row->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(makeLabel(link.title, theme::TextRole::titleSmall, 700, theme::color(theme::colors::ink), this));
        texts->addWidget(makeLabel(link.subtitle, theme::TextRole::bodySmall, 400, theme::color(theme::colors::muted), this));
        // The stretch of 1 hands the spare width to the texts and so pushes the arrow to the far
        // end of the row.
        row->addLayout(texts, 1);
        auto* arrow = new QLabel(this);
        arrow->setPixmap(iconPixmap(IconKind::forward, accent, 20, devicePixelRatioF()));
        row->addWidget(arrow);
        column()->addLayout(row);
        finish();
        // The title was given to TapCard as the tile's text; the subtitle is added as the
        // description, so that a screen reader can offer both for the one button.
        setAccessibleDescription(link.subtitle);
    }
};

// 1. Who is signed in.
QWidget* identityCard(const AppUser& user, const QString& permissions)
{
    return new PageIntroCard(user.fullName, QStringLiteral("لوحة الحساب الشخصي والوحدات المتاحة للمستخدم الحالي."),
                             IconKind::account,
                             {{QStringLiteral("اسم المستخدم"), user.username},
                              {QStringLiteral("الدور"), user.role},
                              {QStringLiteral("الصلاحيات"), permissions}},
                             nullptr, theme::color(theme::colors::brand), theme::color(theme::colors::brandDeep));
}

// 2. Access strength and account summary.
QWidget* accessRow(const AppUser& user, const AccessFlags& flags, const QString& permissions)
{
    // The bar and the words beside it have different sources: the bar follows the number of
    // permissions, the caption and the colour follow the broad access flag. A user with 3
    // permissions who counts as broad therefore gets a bar at 0.25 together with the broad caption
    // and colour.
    auto* strength = new ProgressInsightCard(QStringLiteral("قوة الوصول"), permissions + QStringLiteral(" صلاحية"),
                                             accessProgress(user), accessCaption(flags), IconKind::lockOutline,
                                             accessColor(flags));
    strength->setObjectName(QStringLiteral("accessCard"));
    HeadedCard summary = makeHeadedCard(QStringLiteral("ملخص الحساب"),
                                        QStringLiteral("نظرة سريعة على الدور الحالي والوحدات المتاحة من داخل التطبيق."));
    // The cash and reports badges change their wording rather than disappear, so the row has the
    // same number of badges for each user.
    summary.column->addWidget(makeBadgeRow({
        new SoftBadge(user.role, theme::color(theme::colors::brand)),
        new SoftBadge(flags.cash ? QStringLiteral("وصول للصندوق") : QStringLiteral("بدون صندوق"), theme::color(theme::colors::teal)),
        new SoftBadge(flags.reports ? QStringLiteral("تقارير متاحة") : QStringLiteral("تقارير غير متاحة"),
                      theme::color(theme::colors::amber)),
    }));
    // Takes up spare height, keeping the badges near the top when the card is made taller than its
    // content.
    summary.column->addStretch(1);
    return new TwoCardRow(strength, summary.card);
}

// 3. Account data.
QWidget* accountDataCard(const AppUser& user, const QString& permissions)
{
    HeadedCard data = makeHeadedCard(QStringLiteral("بيانات الحساب"),
                                     QStringLiteral("الهوية الحالية للمستخدم وعدد الصلاحيات الفعلية المرتبطة به."));
    data.column->addWidget(new InfoRow(QStringLiteral("الاسم"), user.fullName));
    data.column->addWidget(makeDivider());
    data.column->addWidget(new InfoRow(QStringLiteral("المستخدم"), user.username));
    data.column->addWidget(makeDivider());
    data.column->addWidget(new InfoRow(QStringLiteral("الدور"), user.role));
    data.column->addWidget(makeDivider());
    data.column->addWidget(new InfoRow(QStringLiteral("عدد الصلاحيات"), permissions));
    return data.card;
}

// 5. The first permission keys.
QWidget* topPermissionsCard(const AppUser& user)
{
    HeadedCard top = makeHeadedCard(QStringLiteral("أهم الصلاحيات"),
                                    QStringLiteral("الصلاحيات الأكثر تأثيرًا في الواجهة الحالية للمستخدم."));
    const QStringList keys = topPermissions(user);
    // With no permissions the badge row is left out, and the card remains with its heading alone.
    if (!keys.isEmpty()) {
        std::vector<SoftBadge*> badges;
        for (const QString& key : keys)
            badges.push_back(new SoftBadge(key, theme::color(theme::colors::slate)));
        auto* flow = makeBadgeRow(badges);
        flow->setObjectName(QStringLiteral("permissionBadges"));
        top.column->addWidget(flow);
    }
    return top.card;
}

// 6. An older server hides the modules it lacks.
QWidget* partialServerNotice()
{
    auto* notice = new QWidget;
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* icon = new QLabel;
    icon->setPixmap(makeIcon(IconKind::info, theme::color(theme::colors::amber)).pixmap(24, 24));
    row->addWidget(icon, 0, Qt::AlignTop);
    // The stretch of 1 gives the text the width left by the icon, which stays aligned with the top
    // of the text.
    row->addWidget(makeLabel(QStringLiteral("الخادم الحالي أقدم من نسخة التطبيق، لذلك تم إخفاء الوحدات غير المرفوعة عليه."),
                             theme::TextRole::bodyMedium, 500), 1);
    auto* card = new SectionCard(notice);
    card->setObjectName(QStringLiteral("partialServerNotice"));
    return card;
}

} // namespace

ProfilePage::ProfilePage(const PageContext& context, QWidget* parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("profilePage"));
    // render() reads these same three controllers. A further source used there needs its own watch
    // here, or the page would not follow its changes.
    watch(container().read(authControllerProvider));
    watch(container().read(serverCapabilitiesProvider));
    watch(container().read(syncControllerProvider));
    render();
}

void ProfilePage::render()
{
    const auto& session = container().read(authControllerProvider).state();
    // The code below dereferences session.user, so it must not be reached without one.
    if (!session.user)
        return showLoading(QStringLiteral("جاري تحميل الحساب..."));
    // A copy, so that the cards are built from one user record and not from a reference into the
    // session state.
    const AppUser user = *session.user;
    const ServerCapabilitiesState& probe = container().read(serverCapabilitiesProvider).state();
    // Until the probe answers, and when it failed, every module counts as present.
    const ServerCapabilities caps =
        probe.phase == ServerCapabilitiesState::Phase::value && probe.value ? *probe.value : ServerCapabilities::full();
    const OfflineSyncState& queue = container().read(syncControllerProvider).state();
    const AccessFlags flags = accessFlags(user);
    // Formatted once and handed to the cards that show it, so the count reads the same in the
    // identity, access and data cards.
    const QString permissions = formatCompactNumber(permissionCount(user));

    // Each render makes a new body. The cards are created without a parent, and adding them to
    // this layout makes them children of the body, which then deletes them with itself.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(16);
    column->addWidget(identityCard(user, permissions));
    column->addWidget(accessRow(user, flags, permissions));
    column->addWidget(accountDataCard(user, permissions));
    if (queue.hasOperations())
        column->addWidget(syncStatusCard(queue));
    column->addWidget(topPermissionsCard(user));
    // The phase test keeps the notice away while the probe is pending or has failed, when caps is
    // an assumed full set and not the server's answer.
    if (probe.phase == ServerCapabilitiesState::Phase::value && caps.isPartial)
        column->addWidget(partialServerNotice());
    column->addWidget(quickLinksCard(user, caps));
    column->addWidget(signOutButton());
    column->addStretch(1);
    setScrollingBody(body);
}

// 4. The offline queue, only when something waits.
QWidget* ProfilePage::syncStatusCard(const OfflineSyncState& queue)
{
    HeadedCard sync = makeHeadedCard(QStringLiteral("حالة المزامنة"),
                                     QStringLiteral("متابعة سريعة للعمليات المحلية والتعارضات قبل الانتقال إلى مركز المزامنة."));
    // The pending badge is present whatever its count, while conflicts get one from the first
    // upwards: 3 pending and 0 conflicts give one badge, 3 pending and 2 conflicts give two.
    std::vector<SoftBadge*> badges{new SoftBadge(QStringLiteral("بانتظار الرفع ") + formatCompactNumber(queue.pendingCount()),
                                                 theme::color(theme::colors::slateSoft))};
    if (queue.conflictCount() > 0)
        badges.push_back(new SoftBadge(QStringLiteral("تعارضات ") + formatCompactNumber(queue.conflictCount()),
                                       theme::color(theme::colors::danger)));
    sync.column->addWidget(makeBadgeRow(badges));
    auto* open = makeOutlinedButton(QStringLiteral("فتح مركز المزامنة"));
    open->setObjectName(QStringLiteral("openSyncCenterButton"));
    open->setIcon(makeIcon(IconKind::refresh, theme::color(theme::colors::brand)));
    // Naming this as the context object ends the connection when the page is destroyed, so the
    // lambda cannot run on a dead page.
    connect(open, &QPushButton::clicked, this, [this] { navigator().push(QStringLiteral("/sync")); });
    sync.column->addWidget(open, 0, Qt::AlignLeading);
    sync.card->setObjectName(QStringLiteral("syncStatusCard"));
    return sync.card;
}

// 7. Quick links.
QWidget* ProfilePage::quickLinksCard(const AppUser& user, const ServerCapabilities& caps)
{
    HeadedCard links = makeHeadedCard(QStringLiteral("روابط سريعة"),
                                      QStringLiteral("انتقالات مباشرة إلى أهم الوحدات المرتبطة بالحساب والإدارة."));
    links.column->setSpacing(10);
    // quickLinks() has already dropped what the user or the server rules out, so each link it
    // returns gets a tile, in the order given.
    for (const QuickLink& link : quickLinks(user, caps)) {
        auto* tile = new AccountActionTile(link);
        // The click comes long after the loop, when the list behind link is gone. The lambda
        // therefore captures this copy of the route and not the reference.
        const QString route = link.route;
        connect(tile, &QPushButton::clicked, this, [this, route] { navigator().push(route); });
        links.column->addWidget(tile);
    }
    return links.card;
}

// 8. Sign-out, at once and without a question.
QWidget* ProfilePage::signOutButton()
{
    auto* signOut = makeFilledButton(QStringLiteral("تسجيل الخروج"));
    signOut->setObjectName(QStringLiteral("signOutButton"));
    signOut->setIcon(makeIcon(IconKind::logout, theme::color(theme::colors::onBrand)));
    // The selector has to match the object name set above; it replaces the button's background
    // with the danger colour for this button alone.
    signOut->setStyleSheet(QStringLiteral("QPushButton#signOutButton { background: %1; text-align: center; }")
                               .arg(theme::cssColor(theme::color(theme::colors::danger))));
    connect(signOut, &QPushButton::clicked, this, &ProfilePage::signOut);
    return signOut;
}

void ProfilePage::signOut()
{
    // Signing out can outlast the page. The handler holds a QPointer and not this, and skips the
    // snack bar if the page has gone.
    QPointer<ProfilePage> self(this);
    fireAndForget(container().read(authControllerProvider).logout(), [self](std::exception_ptr error) {
        // Only the secure store can fail here; the session stays as it was.
        if (self)
            self->showSnackBar(errorText(error));
    });
}
