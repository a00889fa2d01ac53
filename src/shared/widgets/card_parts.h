#pragma once

#include "shared/widgets/card_models.h"

#include <QList>
#include <QString>

#include <vector>

class QVBoxLayout;
class QWidget;
class SectionCard;
class SoftBadge;

// The parts every card of a screen is made of.
namespace kavo {

// Badges side by side, `spacing` units apart, wrapping onto further lines when the card is narrow.
QWidget* makeBadgeRow(const std::vector<SoftBadge*>& badges, int spacing = 8, QWidget* parent = nullptr);
// The same from the badges a screen's logic decided.
QWidget* makeBadgeRow(const QList<Badge>& badges, int spacing = 8, QWidget* parent = nullptr);

// The column inside a card: no margins of its own, `spacing` units between its parts.
QVBoxLayout* makeCardColumn(QWidget* holder, int spacing = 12);

// A card that opens with a SectionHeader (title, subtitle); the rest goes into `column`.
struct HeadedCard {
    SectionCard* card = nullptr;
    QVBoxLayout* column = nullptr;
};
HeadedCard makeHeadedCard(const QString& title, const QString& subtitle);

} // namespace kavo
