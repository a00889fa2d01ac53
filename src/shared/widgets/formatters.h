#pragma once

#include <QString>

#include <concepts>
#include <cstdint>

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

// Whole numbers of any width go the exact way (no detour through double).
template <std::integral I>
    requires(!std::same_as<I, std::int64_t> && !std::same_as<I, bool>)
QString formatCurrency(I value) { return formatCurrency(static_cast<std::int64_t>(value)); }
template <std::integral I>
    requires(!std::same_as<I, std::int64_t> && !std::same_as<I, bool>)
QString formatCompactNumber(I value) { return formatCompactNumber(static_cast<std::int64_t>(value)); }

} // namespace kavo
