/*
 * Makes the cards, error box and save button of an invoice entry form. Each maker returns a new
 * widget without a parent, which the caller must place in a layout or delete. No state is kept
 * here: a card shows the values it was made with, and only the error box has a function to update
 * it.
 */
#include "features/sales/presentation/invoice_form_parts.h"
#include "shared/theme/accent_colors.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/controls.h"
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
    auto* caption = makeLabel(label, theme::TextRole::labelLarge, 600);
    labelField(caption, field);
    column->addWidget(caption);
    column->addWidget(field);
}

// With a total of 500, 200 paid and 300 remaining, the card's value is 200 and its caption names
// 300 out of 500. The colour follows the summary's owing flag, not a comparison made here.
QWidget* makePaymentCard(double total, const PaymentSummary& payment)
{
    auto* card = new ProgressInsightCard(
        QStringLiteral("ملخص السداد"), formatCurrency(payment.paid), payment.progress,
        QStringLiteral("المتبقي ") + formatCurrency(payment.remaining) + QStringLiteral(" من إجمالي ") + formatCurrency(total),
        IconKind::receipt, QColor::fromRgba(payment.owing ? kOwing : kSettled));
    card->setObjectName(QStringLiteral("paymentCard"));
    return card;
}

// The badges are handed over: placing them in the row gives them the holder as parent, so the
// pointers must be valid and each badge can stand in one card only.
QWidget* makeReadinessCard(const QString& subtitle, const std::vector<SoftBadge*>& badges)
{
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new SectionHeader(QStringLiteral("جاهزية الحفظ"), subtitle));
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(holder, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    for (SoftBadge* b : badges)
        flow->addWidget(b);
    column->addWidget(holder);
    column->addStretch(1);
    auto* card = new SectionCard(inner);
    card->setObjectName(QStringLiteral("readinessCard"));
    return card;
}

QLabel* makeErrorBox()
{
    auto* box = makeLabel(QString(), theme::TextRole::bodyMedium, 600, QColor::fromRgba(kDanger));
    box->setObjectName(QStringLiteral("formError"));
    // The selector matches by object name, so the name set above must stay "formError" or the box
    // loses its tint.
    box->setStyleSheet(QStringLiteral("QLabel#formError { background: %1; border-radius: 16px; padding: 12px 14px; }")
                           .arg(theme::cssColor(theme::withOpacity(kDanger, 0.10))));
    box->hide();
    return box;
}

// Passing an empty text is how a form clears an earlier error.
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
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace kavo::invoice
