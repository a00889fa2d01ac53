/*
 * Builds the widgets around an invoice form's fields and updates them in place. The payment card,
 * readiness card and error box each come as a pair: a make function called once, and a show
 * function that changes the same widget later. Nothing is kept between calls, so the caller holds
 * the returned pointers and passes in figures already worked out; this code only formats, colours
 * and lays them out.
 */
#include "features/invoices/presentation/invoice_form_parts.h"
#include "shared/theme/accent_colors.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/floating_label.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kavo::invoice {

namespace {
constexpr QRgb kOwing = kavo::theme::colors::amber;
constexpr QRgb kSettled = kavo::theme::colors::settled;
constexpr QRgb kDanger = kavo::theme::colors::danger;
} // namespace

void addLabelledField(QVBoxLayout* column, const QString& label, QWidget* field)
{
    addCaptionedField(column, makeLabel(label, theme::TextRole::labelLarge, 600), field);
}

namespace {
// With a total of 500 and 200 remaining, the text names 200 first and then 500, both through
// formatCurrency.
QString remainingText(double total, const PaymentSummary& payment)
{
    return QStringLiteral("المتبقي ") + formatCurrency(payment.remaining) + QStringLiteral(" من إجمالي ") + formatCurrency(total);
}
// The colour follows the owing flag, not a comparison of the amounts made here.
QColor paymentColor(const PaymentSummary& payment) { return QColor::fromRgba(payment.owing ? kOwing : kSettled); }
} // namespace

// Shares its text and colour helpers with showPayment, so the first drawing and later updates
// cannot drift apart.
ProgressInsightCard* makePaymentCard(double total, const PaymentSummary& payment)
{
    auto* card = new ProgressInsightCard(QStringLiteral("ملخص السداد"), formatCurrency(payment.paid), payment.progress,
                                         remainingText(total, payment), IconKind::payments, paymentColor(payment));
    card->setObjectName(QStringLiteral("paymentCard"));
    return card;
}

void showPayment(ProgressInsightCard* card, double total, const PaymentSummary& payment)
{
    card->setFigures(formatCurrency(payment.paid), payment.progress, remainingText(total, payment), paymentColor(payment));
}

QWidget* makeReadinessCard(const QString& subtitle, const std::vector<ReadinessBadge>& badges)
{
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new SectionHeader(QStringLiteral("جاهزية الحفظ"), subtitle));
    // The badges get a widget of their own, so that they wrap as a group under the header.
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(holder, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const ReadinessBadge& b : badges)
        flow->addWidget(new SoftBadge(b.text, QColor::fromRgba(b.color)));
    column->addWidget(holder);
    // Takes up spare height, keeping the header and badges at the top when the card is stretched.
    column->addStretch(1);
    auto* card = new SectionCard(inner);
    card->setObjectName(QStringLiteral("readinessCard"));
    return card;
}

// Matches badges by position and stops at the shorter list: with four shown and three given, the
// first three change and the fourth keeps its text. Badges are neither added nor removed, so
// callers should pass as many as the card was made with, in the same order.
void showReadiness(QWidget* card, const std::vector<ReadinessBadge>& badges)
{
    // The badges in their order of making: the card holds no other.
    const QList<SoftBadge*> shown = card->findChildren<SoftBadge*>();
    for (qsizetype i = 0; i < shown.size() && i < static_cast<qsizetype>(badges.size()); ++i) {
        shown[i]->setText(badges[static_cast<size_t>(i)].text);
        shown[i]->setColor(QColor::fromRgba(badges[static_cast<size_t>(i)].color));
    }
}

QLabel* makeErrorBox()
{
    auto* box = makeLabel(QString(), theme::TextRole::bodyMedium, 600, QColor::fromRgba(kDanger));
    box->setObjectName(QStringLiteral("formError"));
    // The selector matches by object name, so it must change together with the name set above.
    box->setStyleSheet(QStringLiteral("QLabel#formError { background: %1; border-radius: 16px; padding: 12px 14px; }")
                           .arg(theme::cssColor(theme::withOpacity(kDanger, 0.10))));
    box->hide();
    return box;
}

// An empty text both clears and hides the box, so one call serves to show an error and to remove
// it.
void showError(QLabel* box, const QString& text)
{
    box->setText(text);
    box->setAccessibleName(text);
    box->setVisible(!text.isEmpty());
}

BusyButton* makeSaveButton(bool editing)
{
    auto* button = new BusyButton(editing ? QStringLiteral("حفظ التعديلات") : QStringLiteral("حفظ الفاتورة"));
    button->setObjectName(QStringLiteral("saveButton"));
    // Grows with the column's width but keeps its own height.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace kavo::invoice
