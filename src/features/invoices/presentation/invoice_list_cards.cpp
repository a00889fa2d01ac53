#include "features/invoices/presentation/invoice_list_cards.h"
#include "shared/theme/accent_colors.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/accessible_text.h"
#include "shared/widgets/card_rows.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::invoices;
using theme::TextRole;

namespace {

constexpr QRgb kNeutral = kavo::theme::colors::slate;
constexpr QRgb kConflict = kavo::theme::colors::danger;

QVBoxLayout* column(QWidget* owner, int margin, int spacing)
{
    auto* c = new QVBoxLayout(owner);
    c->setContentsMargins(margin, margin, margin, margin);
    c->setSpacing(spacing);
    return c;
}

} // namespace

QWidget* kavo::makeBadgeFlow(const QList<SoftBadge*>& badges, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* flow = new FlowLayout(holder, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (SoftBadge* b : badges)
        flow->addWidget(b);
    return holder;
}

TappableCard::TappableCard(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize TappableCard::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(200, 100); }
QSize TappableCard::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(); }

void TappableCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? QColor::fromRgba(theme::colors::brand) : QColor::fromRgba(theme::colors::hairline),
                  hasFocus() ? 2.0 : 1.0));
    p.setBrush(isDown() ? QColor::fromRgba(kavo::theme::colors::pressedRow) : QColor(Qt::white));
    p.drawRoundedRect(r, 24, 24);
}

InvoiceSummaryCard::InvoiceSummaryCard(const InvoiceCardModel& model, bool editable, QWidget* parent)
    : TappableCard(parent), m_model(model)
{
    setObjectName(QStringLiteral("invoiceCard"));
    setAccessibleName(model.title + QLatin1Char(' ') + model.subtitle);
    auto* c = column(this, 18, 10);
    c->addLayout(makeCardHeadingRow(model.title, new SoftBadge(model.statusBadge, model.barColor)));
    c->addWidget(makeCardNote(isolateTrailingDate(model.subtitle)));
    c->addWidget(makeBadgeFlow({new SoftBadge(model.totalBadge, QColor::fromRgba(kNeutral)),
                                new SoftBadge(model.paidBadge, QColor::fromRgba(kavo::theme::colors::settled)),
                                new SoftBadge(model.remainingBadge, QColor::fromRgba(kConflict))}));
    auto* ratio = new QHBoxLayout;
    ratio->addWidget(makeLabel(model.ratioLabel, TextRole::bodyMedium, 600), 1);
    auto* percent = makeLabel(model.ratioText, TextRole::bodyMedium, 800, model.barColor);
    percent->setObjectName(QStringLiteral("ratioText"));
    percent->setWordWrap(false);
    ratio->addWidget(percent);
    c->addLayout(ratio);
    auto* bar = new ProgressBar(model.ratio, model.barColor);
    bar->setFixedHeight(8);
    c->addWidget(bar);
    if (editable) {
        m_edit = makeOutlinedButton(QStringLiteral("تعديل"));
        m_edit->setObjectName(QStringLiteral("editButton"));
        m_edit->setIcon(makeIcon(IconKind::edit, QColor::fromRgba(theme::colors::brand)));
        // Every card has one: the invoice's number tells them apart.
        const QString number = model.subtitle.section(QStringLiteral(" • "), 0, 0);
        nameForRecord(m_edit, number.isEmpty() ? model.title : number);
        connect(m_edit, &QPushButton::clicked, this, &InvoiceSummaryCard::editRequested);
        c->addWidget(m_edit, 0, Qt::AlignLeading);
    }
    describeByContent(this);
}
