#include "shared/money/balance.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kavo::money {

namespace {

// Below this many cents every k ± 0.5 is a double and the steps below are exact.
constexpr double kExactCentsLimit = 2251799813685248.0; // 2^51

// What rounding left out of product = magnitude × 100 (Dekker's split: 100 needs no split, and
// both halves of the magnitude times 100 are exact), so that the exact product is product + error.
double productError(double magnitude, double product)
{
    const double split = 134217729.0 * magnitude; // 2^27 + 1
    const double high = split - (split - magnitude);
    const double low = magnitude - high;
    return (high * 100.0 - product) + low * 100.0;
}

// The amount in whole cents, halves away from zero on the exact product amount × 100; none when
// the amount is not finite or too large for that.
std::optional<double> exactCents(double amount)
{
    if (!std::isfinite(amount))
        return std::nullopt;
    const double magnitude = std::fabs(amount);
    const double product = magnitude * 100.0;
    if (!(product < kExactCentsLimit))
        return std::nullopt;
    // The rounded product may have crossed a half-way point: compare the exact one with the two
    // half-way points around the candidate (the differences are exact where they are small).
    const double error = productError(magnitude, product);
    double cents = std::round(product);
    if (product - (cents - 0.5) < -error)
        cents -= 1.0;
    else if (product - (cents + 0.5) >= -error)
        cents += 1.0;
    return std::copysign(cents, amount);
}

} // namespace

double roundToCent(double amount)
{
    const std::optional<double> cents = exactCents(amount);
    return cents ? *cents / 100.0 : amount;
}

double remainder(double total, double paid)
{
    const std::optional<double> t = exactCents(total);
    const std::optional<double> p = exactCents(paid);
    // Whole cents subtract exactly; one division gives the double nearest the decimal result.
    if (t && p)
        return (*t - *p) / 100.0;
    return roundToCent(total) - roundToCent(paid);
}

double heldRemainder(double total, double paid)
{
    const double t = roundToCent(total);
    if (!(t > 0.0))
        return 0.0;
    const double left = remainder(total, paid);
    return std::isnan(left) ? 0.0 : std::clamp(left, 0.0, t);
}

double ratio(double part, double total)
{
    const std::optional<double> t = exactCents(total);
    const std::optional<double> p = exactCents(part);
    const double r = t && p ? (*t > 0.0 ? *p / *t : 0.0)
                            : (roundToCent(total) > 0.0 ? roundToCent(part) / roundToCent(total) : 0.0);
    return std::isnan(r) ? 0.0 : std::clamp(r, 0.0, 1.0);
}

bool owes(double remaining)
{
    const std::optional<double> cents = exactCents(remaining);
    return cents ? *cents > 1.0 : remaining > 0.01;
}

bool settled(double remaining)
{
    const std::optional<double> cents = exactCents(remaining);
    return cents ? *cents <= 1.0 : remaining <= 0.01;
}

} // namespace kavo::money
