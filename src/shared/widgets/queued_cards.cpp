/*
 * Draws the offline queue as a column of cards and a synchronisation box. A card or box builds its
 * labels once, in its constructor, from a model it also keeps as a copy. The list compares those
 * copies with each new set of models, so a changed record gets a new card instead of an edited
 * one, while cards with equal models stay. The box only passes its button clicks on as signals;
 * the work is left to whoever connects to them.
 */
#include "shared/widgets/queued_cards.h"

#include "shared/theme/accent_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/accessible_text.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/card_rows.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/states/section_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMultiHash>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace kavo;
using theme::TextRole;

namespace {

constexpr QRgb kNeutral = kavo::theme::colors::slate;
constexpr QRgb kConflict = kavo::theme::colors::danger;
constexpr QRgb kErrorBrown = kavo::theme::colors::errorBrown;

QVBoxLayout* column(QWidget* owner, int margin, int spacing)
{
    auto* c = makeCardColumn(owner, spacing);
    c->setContentsMargins(margin, margin, margin, margin);
    return c;
}

} // namespace

// Nothing updates the labels after construction, so the stored model must stay the one they were
// built from: setCards() relies on it to decide whether this card can be kept.
QueuedCard::QueuedCard(const QueuedCardModel& model, QWidget* parent) : QFrame(parent), m_model(model)
{
    setObjectName(QStringLiteral("queuedInvoiceCard"));
    setProperty("localId", model.localId);
    setAccessibleName(model.title + QLatin1Char(' ') + model.subtitle);
    auto* c = column(this, 18, 10);
    c->addLayout(makeCardHeadingRow(model.title, new SoftBadge(model.statusBadge, model.statusColor)));
    c->addWidget(makeCardNote(isolateTrailingDate(model.subtitle)));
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

void QueuedCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(theme::colors::hairline), 1.0));
    p.setBrush(m_model.background);
    // The 1-wide pen is centred on the outline, so the shape is inset by half a unit to keep the
    // stroke inside the widget: for a width of 100 the outline runs from 0.5 to 99.5 and the
    // stroke covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme::radius::card, theme::radius::card);
}

SyncPanel::SyncPanel(const SyncPanelModel& model, QWidget* parent) : QFrame(parent), m_model(model)
{
    setObjectName(QStringLiteral("syncPanel"));
    setProperty("kavoRole", QStringLiteral("card"));
    auto* c = column(this, 18, 12);
    c->addWidget(makeLabel(model.title, TextRole::titleMedium, 700));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* sync = makeFilledButton(QStringLiteral("مزامنة الآن"));
    sync->setObjectName(QStringLiteral("syncNowButton"));
    sync->setProperty("kavoTonal", true);
    sync->setIcon(makeIcon(IconKind::refresh, theme::color(theme::colors::onBrand)));
    // Disabling affects this button only; the manage button stays usable.
    sync->setEnabled(model.syncEnabled);
    connect(sync, &QPushButton::clicked, this, &SyncPanel::syncRequested);
    auto* manage = makeOutlinedButton(QStringLiteral("إدارة المزامنة"));
    manage->setObjectName(QStringLiteral("manageSyncButton"));
    connect(manage, &QPushButton::clicked, this, &SyncPanel::manageRequested);
    buttons->addWidget(sync);
    buttons->addWidget(manage);
    buttons->addStretch(1);
    c->addLayout(buttons);
    std::vector<SoftBadge*> badges{new SoftBadge(model.pendingBadge, model.pendingColor)};
    if (!model.conflictBadge.isEmpty())
        badges.push_back(new SoftBadge(model.conflictBadge, QColor::fromRgba(kConflict)));
    c->addWidget(makeBadgeRow(badges));
    if (!model.message.isEmpty()) {
        auto* message = makeCardNote(model.message);
        message->setObjectName(QStringLiteral("syncMessage"));
        c->addWidget(message);
    }
}

QueuedCardList::QueuedCardList(QWidget* parent) : QWidget(parent), m_column(column(this, 0, 12)) {}

// Takes one of two ways. If the ids match the present cards place by place, only cards with a
// different model are swapped, and the layout is otherwise untouched. If not, cards are matched by
// id and model and the column is laid out again. For cards A, B, C, a list A, changed B, C builds
// one card; a list C, A builds none and retires B.
void QueuedCardList::setCards(const QList<QueuedCardModel>& models)
{
    m_lastBuilt = 0;
    const auto retire = [](QueuedCard* card) {
        // Deletion waits for the event loop, so the card is hidden at once; otherwise it could
        // still show beside its replacement.
        card->hide();
        card->deleteLater();
    };
    const bool sameOrder = models.size() == m_cards.size()
                           && std::equal(models.begin(), models.end(), m_cards.begin(),
                                         [](const QueuedCardModel& m, const QueuedCard* c) {
                                             return m.localId == c->model().localId;
                                         });
    if (sameOrder) {
        for (qsizetype i = 0; i < models.size(); ++i) {
            if (m_cards.at(i)->model() == models.at(i))
                continue;
            auto* fresh = new QueuedCard(models.at(i));
            ++m_lastBuilt;
            m_column->replaceWidget(m_cards.at(i), fresh);
            retire(m_cards.at(i));
            m_cards[i] = fresh;
        }
        return;
    }
    // A multi-hash, because two cards may carry the same id and a plain hash would lose one of
    // them, leaving it never retired.
    QMultiHash<QString, QueuedCard*> old;
    for (QueuedCard* c : std::as_const(m_cards))
        old.insert(c->model().localId, c);
    QList<QueuedCard*> next;
    next.reserve(models.size());
    for (const QueuedCardModel& m : models) {
        QueuedCard* kept = nullptr;
        for (auto it = old.find(m.localId); it != old.end() && it.key() == m.localId; ++it) {
            if (it.value()->model() == m) {
                kept = it.value();
                // Taking the card out keeps a second equal model from claiming the same widget,
                // and leaves in the hash just the cards to retire.
                old.erase(it);
                break;
            }
        }
        if (!kept) {
            kept = new QueuedCard(m);
            ++m_lastBuilt;
        }
        next << kept;
    }
    for (QueuedCard* c : std::as_const(old))
        retire(c);
    // Deletes only the layout items; the widgets belong to the list and survive, so kept cards can
    // be added again in the new order.
    while (QLayoutItem* item = m_column->takeAt(0))
        delete item;
    for (QueuedCard* c : std::as_const(next))
        m_column->addWidget(c);
    m_cards = next;
}
