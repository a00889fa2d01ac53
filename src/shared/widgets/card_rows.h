#pragma once

#include <QString>

class QHBoxLayout;
class QLabel;
class SoftBadge;

// Rows that record cards of the lists share.
namespace kavo {

// The title at the reading start, the badge at the row's end.
QHBoxLayout* makeCardHeadingRow(const QString& title, SoftBadge* badge);

// A small grey line under a card's heading.
QLabel* makeCardNote(const QString& text);

// The date after the last " • " isolated as left to right, or a right-to-left line shows
// 2024-05-01 as 01-05-2024.
QString isolateTrailingDate(const QString& line);

} // namespace kavo
