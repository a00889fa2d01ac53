#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Reading and writing the numbers of text fields. Never through QLocale: it reads and writes
// Arabic-Indic digits and locale separators, while the server speaks plain JSON numbers.
namespace kavo {

// The trimmed text as a decimal in Latin digits: optional sign, digits with an optional point
// (digits on at least one side), optional exponent. No separators, no NaN or Infinity, nothing
// that does not give a finite number.
std::optional<double> readDecimal(const QString& text);

// For fields read leniently (invoice lines, paid amounts): unreadable text counts as 0.
double readDecimalOrZero(const QString& text);

// A whole decimal number in the int64 range, optional sign, Latin digits only, nothing around it.
std::optional<std::int64_t> readWholeNumber(const QString& text);

// Shortest round-trip form with at least one decimal digit: 2 -> "2.0", 2.5 -> "2.5".
QString writeDecimal(double value);

} // namespace kavo
