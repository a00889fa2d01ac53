/*
 * Builds one invoice's card from a ready InvoiceCardModel: heading, note, amount badges, ratio and
 * bar, plus an edit button when the card is editable. The texts and the ratio come from the model;
 * the card computes no amounts. The parts go into TapCard's column from top to bottom, then
 * finish() is called, and only after that is the edit button set to take mouse events itself. A
 * press on it leaves the card as editRequested.
 */
#include "features/invoices/presentation/invoice_list_cards.h"
#include "shared/theme/accent_colors.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/accessible_text.h"
#include "shared/widgets/card_rows.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/card_parts.h"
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

} // namespace

InvoiceSummaryCard::InvoiceSummaryCard(const InvoiceCardModel& model, bool editable, QWidget* parent)
    : TapCard(model.title + QLatin1Char(' ') + model.subtitle, parent), m_model(model)
{
    setObjectName(QStringLiteral("invoiceCard"));
    setLook(outlinedLook(theme::colors::pressedRow));
    QVBoxLayout* c = column();
    c->setContentsMargins(18, 18, 18, 18);
    c->addLayout(makeCardHeadingRow(model.title, new SoftBadge(model.statusBadge, model.barColor)));
    c->addWidget(makeCardNote(isolateTrailingDate(model.subtitle)));
    // The colours are fixed by kind, whatever the amounts: the remaining badge keeps the danger
    // colour even when nothing remains.
    c->addWidget(makeBadgeRow(std::vector<SoftBadge*>{new SoftBadge(model.totalBadge, QColor::fromRgba(kNeutral)),
                               new SoftBadge(model.paidBadge, QColor::fromRgba(kavo::theme::colors::settled)),
                               new SoftBadge(model.remainingBadge, QColor::fromRgba(kConflict))}));
    auto* ratio = new QHBoxLayout;
    ratio->addWidget(makeLabel(model.ratioLabel, TextRole::bodyMedium, 600), 1);
    auto* percent = makeLabel(model.ratioText, TextRole::bodyMedium, 800, model.barColor);
    percent->setObjectName(QStringLiteral("ratioText"));
    percent->setWordWrap(false);
    ratio->addWidget(percent);
    c->addLayout(ratio);
    // The bar takes model.ratio while the percentage above shows model.ratioText: neither is
    // derived from the other here, so the model must keep them in step.
    auto* bar = new ProgressBar(model.ratio, model.barColor);
    bar->setFixedHeight(8);
    c->addWidget(bar);
    if (editable) {
        m_edit = makeOutlinedButton(QStringLiteral("تعديل"));
        m_edit->setObjectName(QStringLiteral("editButton"));
        m_edit->setIcon(makeIcon(IconKind::edit, QColor::fromRgba(theme::colors::brand)));
        // Every card has one: the invoice's number tells them apart.
        const QString number = model.subtitle.section(QStringLiteral(" • "), 0, 0);
        // A subtitle "17 • text" gives "17". Without the separator the whole subtitle is the name,
        // and the title serves only when that first part is empty.
        nameForRecord(m_edit, number.isEmpty() ? model.title : number);
        connect(m_edit, &QPushButton::clicked, this, &InvoiceSummaryCard::editRequested);
        c->addWidget(m_edit, 0, Qt::AlignLeading);
    }
    finish();
    // The edit button inside stays a button of its own.
    if (m_edit)
        m_edit->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}
