#include "features/auth/presentation/profile_page.h"

#include "features/auth/auth_controller.h"
#include "features/auth/presentation/profile_summary.h"
#include "shared/async/fire_and_forget.h"
#include "shared/errors/error_text.h"
#include "shared/server/server_capabilities.h"
#include "shared/sync/sync_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/screen_icons.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/info_row.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/two_card_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::profile;

namespace {

constexpr QRgb kDanger = 0xFFB55D4C;

QPixmap linkPixmap(LinkIcon icon, const QColor& color, int side, qreal ratio)
{
    switch (icon) {
    case LinkIcon::sync: return makeIcon(IconKind::sync, color).pixmap(QSize(side, side), ratio);
    case LinkIcon::receipt: return makeIcon(IconKind::receipt, color).pixmap(QSize(side, side), ratio);
    case LinkIcon::wallet: return screenIconPixmap(ScreenIcon::wallet, color, side, ratio);
    case LinkIcon::truck: return screenIconPixmap(ScreenIcon::truck, color, side, ratio);
    case LinkIcon::badge: return screenIconPixmap(ScreenIcon::badge, color, side, ratio);
    case LinkIcon::analytics: return screenIconPixmap(ScreenIcon::analytics, color, side, ratio);
    case LinkIcon::forum: return screenIconPixmap(ScreenIcon::forum, color, side, ratio);
    case LinkIcon::settings: return screenIconPixmap(ScreenIcon::settings, color, side, ratio);
    case LinkIcon::history: return screenIconPixmap(ScreenIcon::history, color, side, ratio);
    }
    return {};
}

// One quick link: a tinted rounded row with the icon in a square of its colour, the title, the
// subtitle and a forward arrow; the whole row is one button for the keyboard and screen readers.
class AccountActionTile : public QPushButton {
public:
    AccountActionTile(const QuickLink& link, QWidget* parent = nullptr) : QPushButton(parent), m_accent(link.accent)
    {
        setObjectName(QStringLiteral("accountActionTile"));
        setProperty("route", link.route);
        setAccessibleName(link.title);
        setAccessibleDescription(link.subtitle);
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        setStyleSheet(QStringLiteral("QPushButton#accountActionTile { background: transparent; border: none; padding: 0; }"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        auto* icon = new QLabel(this);
        icon->setFixedSize(42, 42);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(linkPixmap(link.icon, Qt::white, 22, devicePixelRatioF()));
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(link.accent.name()));
        row->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(makeLabel(link.title, theme::TextRole::titleSmall, 700, QColor::fromRgba(theme::colors::ink), this));
        texts->addWidget(makeLabel(link.subtitle, theme::TextRole::bodySmall, 400, QColor::fromRgba(theme::colors::muted), this));
        row->addLayout(texts, 1);
        auto* arrow = new QLabel(this);
        arrow->setPixmap(screenIconPixmap(ScreenIcon::forward, link.accent, 20, devicePixelRatioF()));
        row->addWidget(arrow);
        for (QLabel* l : findChildren<QLabel*>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_accent;
        fill.setAlphaF(underMouse() || hasFocus() ? 0.14f : 0.08f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    }

private:
    QColor m_accent;
};

QVBoxLayout* cardColumn(QWidget* holder)
{
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}

QWidget* badgeFlow(const std::vector<SoftBadge*>& badges)
{
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(holder, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (SoftBadge* b : badges)
        flow->addWidget(b);
    return holder;
}

} // namespace

ProfilePage::ProfilePage(const PageContext& context, QWidget* parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("profilePage"));
    watch(container().read(authControllerProvider));
    watch(container().read(serverCapabilitiesProvider));
    watch(container().read(syncControllerProvider));
    render();
}

void ProfilePage::render()
{
    const auto& session = container().read(authControllerProvider).state();
    if (!session.user) {
        m_scroll = nullptr;
        showLoading(QStringLiteral("جاري تحميل الحساب..."));
        return;
    }
    const AppUser user = *session.user;
    const ServerCapabilitiesState& probe = container().read(serverCapabilitiesProvider).state();
    // Until the probe answers, and when it failed, every module counts as present.
    const ServerCapabilities caps =
        probe.phase == ServerCapabilitiesState::Phase::value && probe.value ? *probe.value : ServerCapabilities::full();
    const OfflineSyncState& queue = container().read(syncControllerProvider).state();
    const AccessFlags flags = accessFlags(user);
    const QString permissions = formatCompactNumber(permissionCount(user));

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(16);

    // 1. Who is signed in.
    column->addWidget(new PageIntroCard(user.fullName, QStringLiteral("لوحة الحساب الشخصي والوحدات المتاحة للمستخدم الحالي."),
                                        IconKind::account,
                                        {{QStringLiteral("اسم المستخدم"), user.username},
                                         {QStringLiteral("الدور"), user.role},
                                         {QStringLiteral("الصلاحيات"), permissions}},
                                        nullptr, QColor::fromRgba(0xFF0F5F52), QColor::fromRgba(0xFF1E7A68)));

    // 2. Access strength and account summary.
    auto* strength = new ProgressInsightCard(QStringLiteral("قوة الوصول"), permissions + QStringLiteral(" صلاحية"),
                                             accessProgress(user), accessCaption(flags), IconKind::lockOutline,
                                             accessColor(flags));
    strength->setObjectName(QStringLiteral("accessCard"));
    auto* summary = new QWidget;
    auto* summaryColumn = cardColumn(summary);
    summaryColumn->addWidget(new SectionHeader(QStringLiteral("ملخص الحساب"),
                                               QStringLiteral("نظرة سريعة على الدور الحالي والوحدات المتاحة من داخل التطبيق.")));
    summaryColumn->addWidget(badgeFlow({
        new SoftBadge(user.role, QColor::fromRgba(theme::colors::brand)),
        new SoftBadge(flags.cash ? QStringLiteral("وصول للصندوق") : QStringLiteral("بدون صندوق"), QColor::fromRgba(0xFF2F7D8C)),
        new SoftBadge(flags.reports ? QStringLiteral("تقارير متاحة") : QStringLiteral("تقارير غير متاحة"),
                      QColor::fromRgba(0xFFB7791F)),
    }));
    summaryColumn->addStretch(1);
    column->addWidget(new TwoCardRow(strength, new SectionCard(summary)));

    // 3. Account data.
    auto* data = new QWidget;
    auto* dataColumn = cardColumn(data);
    dataColumn->addWidget(new SectionHeader(QStringLiteral("بيانات الحساب"),
                                            QStringLiteral("الهوية الحالية للمستخدم وعدد الصلاحيات الفعلية المرتبطة به.")));
    dataColumn->addWidget(new InfoRow(QStringLiteral("الاسم"), user.fullName));
    dataColumn->addWidget(makeDivider());
    dataColumn->addWidget(new InfoRow(QStringLiteral("المستخدم"), user.username));
    dataColumn->addWidget(makeDivider());
    dataColumn->addWidget(new InfoRow(QStringLiteral("الدور"), user.role));
    dataColumn->addWidget(makeDivider());
    dataColumn->addWidget(new InfoRow(QStringLiteral("عدد الصلاحيات"), permissions));
    column->addWidget(new SectionCard(data));

    // 4. The offline queue, only when something waits.
    if (queue.hasOperations()) {
        auto* sync = new QWidget;
        auto* syncColumn = cardColumn(sync);
        syncColumn->addWidget(new SectionHeader(
            QStringLiteral("حالة المزامنة"),
            QStringLiteral("متابعة سريعة للعمليات المحلية والتعارضات قبل الانتقال إلى مركز المزامنة.")));
        std::vector<SoftBadge*> badges{new SoftBadge(QStringLiteral("بانتظار الرفع ") + formatCompactNumber(queue.pendingCount()),
                                                     QColor::fromRgba(0xFF5A6F8C))};
        if (queue.conflictCount() > 0)
            badges.push_back(new SoftBadge(QStringLiteral("تعارضات ") + formatCompactNumber(queue.conflictCount()),
                                           QColor::fromRgba(kDanger)));
        syncColumn->addWidget(badgeFlow(badges));
        auto* open = makeOutlinedButton(QStringLiteral("فتح مركز المزامنة"));
        open->setObjectName(QStringLiteral("openSyncCenterButton"));
        open->setIcon(makeScreenIcon(ScreenIcon::refresh, QColor::fromRgba(theme::colors::brand)));
        connect(open, &QPushButton::clicked, this, [this] { navigator().push(QStringLiteral("/sync")); });
        syncColumn->addWidget(open, 0, Qt::AlignLeading);
        auto* card = new SectionCard(sync);
        card->setObjectName(QStringLiteral("syncStatusCard"));
        column->addWidget(card);
    }

    // 5. The first permission keys.
    auto* top = new QWidget;
    auto* topColumn = cardColumn(top);
    topColumn->addWidget(new SectionHeader(QStringLiteral("أهم الصلاحيات"),
                                           QStringLiteral("الصلاحيات الأكثر تأثيرًا في الواجهة الحالية للمستخدم.")));
    const QStringList keys = topPermissions(user);
    if (!keys.isEmpty()) {
        std::vector<SoftBadge*> badges;
        for (const QString& key : keys)
            badges.push_back(new SoftBadge(key, QColor::fromRgba(theme::colors::slate)));
        auto* flow = badgeFlow(badges);
        flow->setObjectName(QStringLiteral("permissionBadges"));
        topColumn->addWidget(flow);
    }
    column->addWidget(new SectionCard(top));

    // 6. An older server hides the modules it lacks.
    if (probe.phase == ServerCapabilitiesState::Phase::value && caps.isPartial) {
        auto* notice = new QWidget;
        auto* row = new QHBoxLayout(notice);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto* icon = new QLabel;
        icon->setPixmap(makeIcon(IconKind::info, QColor::fromRgba(0xFFB7791F)).pixmap(24, 24));
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(makeLabel(QStringLiteral("الخادم الحالي أقدم من نسخة التطبيق، لذلك تم إخفاء الوحدات غير المرفوعة عليه."),
                                 theme::TextRole::bodyMedium, 500), 1);
        auto* card = new SectionCard(notice);
        card->setObjectName(QStringLiteral("partialServerNotice"));
        column->addWidget(card);
    }

    // 7. Quick links.
    auto* links = new QWidget;
    auto* linksColumn = cardColumn(links);
    linksColumn->setSpacing(10);
    linksColumn->addWidget(new SectionHeader(QStringLiteral("روابط سريعة"),
                                             QStringLiteral("انتقالات مباشرة إلى أهم الوحدات المرتبطة بالحساب والإدارة.")));
    for (const QuickLink& link : quickLinks(user, caps)) {
        auto* tile = new AccountActionTile(link);
        const QString route = link.route;
        connect(tile, &QPushButton::clicked, this, [this, route] { navigator().push(route); });
        linksColumn->addWidget(tile);
    }
    column->addWidget(new SectionCard(links));

    // 8. Sign-out, at once and without a question.
    auto* signOut = makeFilledButton(QStringLiteral("تسجيل الخروج"));
    signOut->setObjectName(QStringLiteral("signOutButton"));
    signOut->setIcon(makeScreenIcon(ScreenIcon::logout, Qt::white));
    signOut->setStyleSheet(QStringLiteral("QPushButton#signOutButton { background: %1; text-align: center; }").arg(QColor::fromRgba(kDanger).name()));
    connect(signOut, &QPushButton::clicked, this, &ProfilePage::signOut);
    column->addWidget(signOut);
    column->addStretch(1);

    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    m_scroll = makeScrollPage(body);
    setBody(m_scroll);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

void ProfilePage::signOut()
{
    QPointer<ProfilePage> self(this);
    fireAndForget(container().read(authControllerProvider).logout(), [self](std::exception_ptr error) {
        // Only the secure store can fail here; the session stays as it was.
        if (self)
            self->showSnackBar(errorText(error));
    });
}
