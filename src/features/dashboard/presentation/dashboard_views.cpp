#include "features/dashboard/presentation/dashboard_views.h"
#include "shared/theme/accent_colors.h"

#include "features/dashboard/presentation/dashboard_icons.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/clamped_label.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/rounded_box.h"
#include "shared/widgets/states/section_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::dashboard;

namespace {

QLabel* iconLabel(const QIcon& icon, int side, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(icon.pixmap(QSize(side, side), parent ? parent->devicePixelRatioF() : 2.0));
    label->setFixedSize(side, side);
    return label;
}

// The tints below are painted: a widget with a style sheet of its own has its rules worked out
// for it alone, again each time it is polished or moves under a new parent.

// An icon on a rounded square tinted with its colour.
class TintedIcon : public QLabel {
public:
    TintedIcon(const QIcon& icon, const QColor& tint, int side, int iconSide, QWidget* parent)
        : QLabel(parent), m_tint(tint), m_radius(side / 3)
    {
        setPixmap(icon.pixmap(QSize(iconSide, iconSide), parent ? parent->devicePixelRatioF() : 2.0));
        setFixedSize(side, side);
        setAlignment(Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter p(this);
            paintRoundedBox(p, rect(), QRectF(rect()), m_radius, Qt::NoPen, m_tint);
        }
        QLabel::paintEvent(event);
    }

private:
    QColor m_tint;
    int m_radius;
};

QLabel* tintedIcon(const QIcon& icon, const QColor& tint, int side, int iconSide, QWidget* parent)
{
    return new TintedIcon(icon, tint, side, iconSide, parent);
}

// A highlight on the greeting banner: a translucent white pill with a fine white edge, inside
// which the content keeps the 1-pixel inset of that edge.
class HighlightChip : public QFrame {
public:
    explicit HighlightChip(QWidget* parent) : QFrame(parent) { setContentsMargins(1, 1, 1, 1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintRoundedBox(p, rect(), QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme::radius::box,
                        QPen(theme::color(theme::colors::onBrandChipEdge), 1), theme::color(theme::colors::onBrandChip));
    }
};

} // namespace

// --- greeting banner -------------------------------------------------------------------------

DashboardHero::DashboardHero(const QString& name, const QString& role, const QString& updated,
                             const std::vector<Highlight>& highlights, bool compact, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardHero"));
    const QColor white = theme::color(theme::colors::onBrand);
    auto* column = new QVBoxLayout(this);
    const int pad = compact ? 18 : 24;
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(compact ? 8 : 10);

    auto* top = new QHBoxLayout;
    top->addWidget(tintedIcon(insightsIcon(white), theme::color(theme::colors::onBrandTint), 44, 24, this));
    top->addStretch(1);
    auto* pill = new SoftBadge(rolePillText(role), white, this);
    pill->setObjectName(QStringLiteral("rolePill"));
    top->addWidget(pill, 0, Qt::AlignVCenter);
    column->addLayout(top);

    auto* greeting = makeLabel(QStringLiteral("أهلاً ") + name,
                               compact ? theme::TextRole::headlineSmall : theme::TextRole::headlineMedium, 800, white, this);
    greeting->setObjectName(QStringLiteral("greeting"));
    column->addWidget(greeting);
    column->addWidget(makeLabel(QStringLiteral("هذا ملخص سريع لأهم الأرقام التي تحتاج تتابعها الآن."),
                                theme::TextRole::bodyMedium, 500, theme::color(theme::colors::onBrandBody), this));
    m_updated = makeLabel(QStringLiteral("آخر تحديث: ") + updated, theme::TextRole::bodySmall, 500,
                          theme::color(theme::colors::onBrandMuted), this);
    m_updated->setObjectName(QStringLiteral("updatedAt"));
    column->addWidget(m_updated);

    auto* chips = new QWidget(this);
    auto* flow = new FlowLayout(chips, 10);
    flow->setContentsMargins(0, 6, 0, 0);
    for (const Highlight& h : highlights) {
        auto* chip = new HighlightChip(chips);
        chip->setObjectName(QStringLiteral("highlightChip"));
        chip->setAccessibleName(h.label);
        chip->setAccessibleDescription(h.value);
        chip->setMinimumWidth(compact ? 140 : 170);
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        row->addWidget(iconLabel(metricIcon(h.icon, white), 22, chip), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(makeLabel(h.label, theme::TextRole::labelMedium, 500, theme::color(theme::colors::onBrandLabel), chip));
        auto* value = makeLabel(h.value, theme::TextRole::titleMedium, 800, white, chip);
        value->setObjectName(QStringLiteral("highlightValue"));
        value->setWordWrap(false);
        texts->addWidget(value);
        row->addLayout(texts, 1);
        flow->addWidget(chip);
    }
    column->addWidget(chips);
}

void DashboardHero::setUpdated(const QString& updated)
{
    m_updated->setText(QStringLiteral("آخر تحديث: ") + updated);
}

void DashboardHero::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0.0, QColor::fromRgba(kavo::theme::colors::brand));
    g.setColorAt(0.55, QColor::fromRgba(kavo::theme::colors::brandMid));
    g.setColorAt(1.0, QColor::fromRgba(kavo::theme::colors::gold));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(rect()), theme::radius::hero, theme::radius::hero);
}

// --- quick link tile -------------------------------------------------------------------------

QuickLinkTile::QuickLinkTile(const QuickLink& link, bool compact, QWidget* parent) : TapCard(link.title, parent)
{
    const QColor color = QColor::fromRgba(link.color);
    setObjectName(QStringLiteral("quickLinkTile"));
    setProperty("route", link.route);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    Look look;
    look.fill = QColor::fromRgba(theme::colors::surface);
    look.activeFill = look.fill;
    look.pressedFill = look.fill;
    look.border = QPen(theme::withOpacity(link.color, 0.35), 1.2);
    look.focusBorder = QPen(theme::withOpacity(link.color, 0.75), 1.2);
    look.borderFollowsMouse = true;
    look.radius = theme::radius::tile;
    setLook(look);

    QVBoxLayout* column = this->column();
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->addWidget(tintedIcon(makeIcon(link.icon, color), theme::withOpacity(link.color, 0.12), 42, 24, this));
    top->addStretch(1);
    if (!link.badge.isEmpty()) {
        auto* badge = new SoftBadge(link.badge, color, this);
        badge->setObjectName(QStringLiteral("linkBadge"));
        top->addWidget(badge, 0, Qt::AlignTop);
    }
    column->addLayout(top);
    column->addWidget(makeLabel(link.title, theme::TextRole::titleSmall, 700, QColor::fromRgba(theme::colors::ink), this));
    column->addWidget(new ClampedLabel(link.subtitle, theme::TextRole::bodySmall, 400, QColor::fromRgba(theme::colors::muted),
                                       compact ? 4 : 6, 1.0, this));
    column->addStretch(1);
    finish();
    setAccessibleDescription(link.badge.isEmpty() ? link.subtitle : link.subtitle + u' ' + link.badge);
}

// --- metric card -----------------------------------------------------------------------------

MetricCard::MetricCard(const DashboardMetric& metric, bool compact, QWidget* parent)
    : QWidget(parent), m_color(QColor::fromRgba(metric.color))
{
    setObjectName(QStringLiteral("metricCard"));
    setProperty("metricKey", metric.key);
    setAccessibleName(metric.title);
    setAccessibleDescription(metric.value);
    auto* column = new QVBoxLayout(this);
    const int pad = compact ? 16 : 18;
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(tintedIcon(metricIcon(metric.icon, m_color), theme::withOpacity(metric.color, 0.12), 44, 24, this),
                      0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = makeLabel(metric.title, theme::TextRole::titleSmall, 700, QColor::fromRgba(theme::colors::ink), this);
    title->setObjectName(QStringLiteral("metricTitle"));
    titles->addWidget(title);
    titles->addWidget(new ClampedLabel(metric.description, theme::TextRole::bodySmall, 400,
                                       QColor::fromRgba(theme::colors::muted), compact ? 4 : 6, 1.0, this));
    header->addLayout(titles, 1);
    column->addLayout(header);

    auto* value = makeLabel(metric.value, compact ? theme::TextRole::titleLarge : theme::TextRole::headlineSmall, 800,
                            QColor::fromRgba(theme::colors::ink), this);
    value->setObjectName(QStringLiteral("metricValue"));
    // On a rounded box of the metric's tint, which the card paints behind it.
    value->setContentsMargins(14, 12, 14, 12);
    m_value = value;
    column->addWidget(value);
    if (!metric.hint.isEmpty()) {
        auto* hint = makeLabel(metric.hint, theme::TextRole::bodySmall, 400, QColor::fromRgba(theme::colors::muted), this);
        hint->setObjectName(QStringLiteral("metricHint"));
        column->addWidget(hint);
    }
    column->addStretch(1);
}

void MetricCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor border = m_color;
    border.setAlphaF(0.30f);
    paintRoundedBox(p, rect(), QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), theme::radius::card, QPen(border, 1.2),
                    theme::color(theme::colors::surface));
    const QRect value = m_value->geometry();
    paintRoundedBox(p, value, QRectF(value), theme::radius::field, Qt::NoPen, theme::withOpacity(m_color.rgba(), 0.08));
}
