#include "features/invoices/presentation/invoice_list_cards.h"
#include "shared/theme/accent_colors.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/accessible_text.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"

#include <QHBoxLayout>
#include <QMultiHash>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

#include <algorithm>

using namespace kavo;
using namespace kavo::invoices;
using theme::TextRole;

namespace {

constexpr QRgb kNeutral = kavo::theme::colors::slate;
constexpr QRgb kConflict = kavo::theme::colors::danger;
constexpr QRgb kErrorBrown = kavo::theme::colors::errorBrown;

// A card's own column: the card's padding of 18 on every side.
QVBoxLayout* paddedColumn(QWidget* card, int spacing)
{
    QVBoxLayout* c = makeCardColumn(card, spacing);
    c->setContentsMargins(18, 18, 18, 18);
    return c;
}

// Title at the reading start, the badge at the row's end.
QHBoxLayout* headingRow(const QString& title, SoftBadge* badge)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(makeLabel(title, TextRole::titleMedium, 700), 1);
    row->addWidget(badge, 0, Qt::AlignTop);
    return row;
}

// The date after the last " • " is isolated as left to right, or a right-to-left line shows
// 2024-05-01 as 01-05-2024.
QString isolatedDate(const QString& line)
{
    const qsizetype at = line.lastIndexOf(QStringLiteral(" • "));
    if (at < 0 || at + 3 >= line.size())
        return line;
    return line.left(at + 3) + QChar(0x2066) + line.mid(at + 3) + QChar(0x2069);
}

QLabel* smallGrey(const QString& text)
{
    return makeLabel(text, TextRole::bodySmall, 400, QColor::fromRgba(theme::colors::muted));
}

} // namespace

InvoiceSummaryCard::InvoiceSummaryCard(const InvoiceCardModel& model, bool editable, QWidget* parent)
    : TapCard(model.title + QLatin1Char(' ') + model.subtitle, parent), m_model(model)
{
    setObjectName(QStringLiteral("invoiceCard"));
    setLook(outlinedLook(theme::colors::pressedRow));
    QVBoxLayout* c = column();
    c->setContentsMargins(18, 18, 18, 18);
    c->addLayout(headingRow(model.title, new SoftBadge(model.statusBadge, model.barColor)));
    c->addWidget(smallGrey(isolatedDate(model.subtitle)));
    c->addWidget(makeBadgeRow({new SoftBadge(model.totalBadge, QColor::fromRgba(kNeutral)),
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
    finish();
    // The edit button inside stays a button of its own.
    if (m_edit)
        m_edit->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

QueuedInvoiceCard::QueuedInvoiceCard(const QueuedCardModel& model, QWidget* parent) : QFrame(parent), m_model(model)
{
    setObjectName(QStringLiteral("queuedInvoiceCard"));
    setProperty("localId", model.localId);
    setAccessibleName(model.title + QLatin1Char(' ') + model.subtitle);
    auto* c = paddedColumn(this, 10);
    c->addLayout(headingRow(model.title, new SoftBadge(model.statusBadge, model.statusColor)));
    c->addWidget(smallGrey(isolatedDate(model.subtitle)));
    std::vector<SoftBadge*> badges{new SoftBadge(model.totalBadge, QColor::fromRgba(kNeutral))};
    if (!model.countBadge.isEmpty()) // a queued expense has no lines to count
        badges.push_back(new SoftBadge(model.countBadge, QColor::fromRgba(kNeutral)));
    c->addWidget(makeBadgeRow(badges));
    if (!model.error.isEmpty()) {
        auto* error = makeLabel(model.error, TextRole::bodySmall, 500, QColor::fromRgba(kErrorBrown));
        error->setObjectName(QStringLiteral("queuedError"));
        c->addWidget(error);
    }
    describeByContent(this);
}

void QueuedInvoiceCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(theme::colors::hairline), 1.0));
    p.setBrush(m_model.background);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme::radius::card, theme::radius::card);
}

InvoiceSyncPanel::InvoiceSyncPanel(const SyncPanelModel& model, QWidget* parent) : QFrame(parent), m_model(model)
{
    setObjectName(QStringLiteral("syncPanel"));
    setProperty("kavoRole", QStringLiteral("card"));
    auto* c = paddedColumn(this, 12);
    c->addWidget(makeLabel(model.title, TextRole::titleMedium, 700));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* sync = makeFilledButton(QStringLiteral("مزامنة الآن"));
    sync->setObjectName(QStringLiteral("syncNowButton"));
    sync->setProperty("kavoTonal", true);
    sync->setIcon(makeIcon(IconKind::refresh, theme::color(theme::colors::onBrand)));
    sync->setEnabled(model.syncEnabled);
    connect(sync, &QPushButton::clicked, this, &InvoiceSyncPanel::syncRequested);
    auto* manage = makeOutlinedButton(QStringLiteral("إدارة المزامنة"));
    manage->setObjectName(QStringLiteral("manageSyncButton"));
    connect(manage, &QPushButton::clicked, this, &InvoiceSyncPanel::manageRequested);
    buttons->addWidget(sync);
    buttons->addWidget(manage);
    buttons->addStretch(1);
    c->addLayout(buttons);
    std::vector<SoftBadge*> badges{new SoftBadge(model.pendingBadge, model.pendingColor)};
    if (!model.conflictBadge.isEmpty())
        badges.push_back(new SoftBadge(model.conflictBadge, QColor::fromRgba(kConflict)));
    c->addWidget(makeBadgeRow(badges));
    if (!model.message.isEmpty()) {
        auto* message = smallGrey(model.message);
        message->setObjectName(QStringLiteral("syncMessage"));
        c->addWidget(message);
    }
}

QueuedCardList::QueuedCardList(QWidget* parent) : QWidget(parent), m_column(column(this, 0, 12)) {}

void QueuedCardList::setCards(const QList<QueuedCardModel>& models)
{
    m_lastBuilt = 0;
    const auto retire = [](QueuedInvoiceCard* card) {
        card->hide();
        card->deleteLater();
    };
    const bool sameOrder = models.size() == m_cards.size()
                           && std::equal(models.begin(), models.end(), m_cards.begin(),
                                         [](const QueuedCardModel& m, const QueuedInvoiceCard* c) {
                                             return m.localId == c->model().localId;
                                         });
    if (sameOrder) {
        for (qsizetype i = 0; i < models.size(); ++i) {
            if (m_cards.at(i)->model() == models.at(i))
                continue;
            auto* fresh = new QueuedInvoiceCard(models.at(i));
            ++m_lastBuilt;
            m_column->replaceWidget(m_cards.at(i), fresh);
            retire(m_cards.at(i));
            m_cards[i] = fresh;
        }
        return;
    }
    QMultiHash<QString, QueuedInvoiceCard*> old;
    for (QueuedInvoiceCard* c : std::as_const(m_cards))
        old.insert(c->model().localId, c);
    QList<QueuedInvoiceCard*> next;
    next.reserve(models.size());
    for (const QueuedCardModel& m : models) {
        QueuedInvoiceCard* kept = nullptr;
        for (auto it = old.find(m.localId); it != old.end() && it.key() == m.localId; ++it) {
            if (it.value()->model() == m) {
                kept = it.value();
                old.erase(it);
                break;
            }
        }
        if (!kept) {
            kept = new QueuedInvoiceCard(m);
            ++m_lastBuilt;
        }
        next << kept;
    }
    for (QueuedInvoiceCard* c : std::as_const(old))
        retire(c);
    while (QLayoutItem* item = m_column->takeAt(0))
        delete item;
    for (QueuedInvoiceCard* c : std::as_const(next))
        m_column->addWidget(c);
    m_cards = next;
}
