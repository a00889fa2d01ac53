#pragma once

#include <QDate>
#include <QString>

#include <concepts>
#include <cstdint>
#include <type_traits>

// Money and count texts of the whole client. Written by hand: QLocale's Arabic locale would give
// Arabic-Indic digits, and the marks below must be exact.
namespace kavo {

// U+200F, the grouped amount with two decimals, U+00A0 and "ج.م"; a negative value puts "-"
// after the mark. Rounds halves away from zero on the stored value.
QString formatCurrency(double value);
QString formatCurrency(std::int64_t value);

// "#,##0.###": grouping, at most three decimals with trailing zeros dropped, no abbreviation;
// a negative value starts with U+200E and "-".
QString formatCompactNumber(double value);
QString formatCompactNumber(std::int64_t value);

// Whole numbers go the exact way (no detour through double). Unsigned 64-bit values are left out:
// they may not fit an int64, so callers convert them on purpose.
template <class I>
concept NarrowInteger = std::integral<I> && !std::same_as<I, std::int64_t> && !std::same_as<I, bool>
                        && (std::is_signed_v<I> || sizeof(I) < sizeof(std::int64_t));
template <NarrowInteger I>
QString formatCurrency(I value) { return formatCurrency(static_cast<std::int64_t>(value)); }
template <NarrowInteger I>
QString formatCompactNumber(I value) { return formatCompactNumber(static_cast<std::int64_t>(value)); }

// A date as the date fields show it and the server reads it, in Latin digits: 2026-03-05. By
// default today's local date.
QString todayText(const QDate& today = QDate::currentDate());

} // namespace kavo
