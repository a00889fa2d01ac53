#include "shared/widgets/formatters.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace kavo {
namespace {

const QChar rtlMark(0x200F);
const QChar ltrMark(0x200E);
const QChar noBreakSpace(0x00A0);
const QString currencySymbol = QStringLiteral("ج.م");

// Digits of |value| rounded to `decimals` places, halves away from zero. The stored value's exact
// decimal expansion is read, so 1.005 (stored as 1.00499...) rounds down and 0.005 rounds up.
struct Rounded {
    std::string integer;  // at least one digit, no leading zeros
    std::string fraction; // exactly `decimals` digits
};

Rounded roundedDigits(double magnitude, int decimals)
{
    // A double's decimal expansion ends within 1074 fractional digits; 309 integer digits at most.
    std::array<char, 1500> buf;
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed, 1074);
    std::string text(buf.data(), r.ptr);
    const auto dot = text.find('.');
    std::string integer = text.substr(0, dot);
    std::string fraction = text.substr(dot + 1);
    const bool up = fraction[static_cast<size_t>(decimals)] >= '5';
    std::string digits = integer + fraction.substr(0, static_cast<size_t>(decimals));
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9') {
            digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<size_t>(i)];
    }
    Rounded out;
    out.integer = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
    out.fraction = digits.substr(digits.size() - static_cast<size_t>(decimals));
    const auto firstNonZero = out.integer.find_first_not_of('0');
    out.integer = firstNonZero == std::string::npos ? std::string("0") : out.integer.substr(firstNonZero);
    return out;
}

QString grouped(const std::string& integer)
{
    QString out;
    const int n = static_cast<int>(integer.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += QLatin1Char(integer[static_cast<size_t>(i)]);
    }
    return out;
}

std::string magnitudeDigits(std::int64_t value)
{
    // The magnitude of INT64_MIN does not fit an int64; go through the unsigned form.
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return std::to_string(magnitude);
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    return QString(QChar(0x221E));
}

QString currencyText(bool negative, const QString& amount)
{
    return rtlMark + (negative ? QStringLiteral("-") : QString()) + amount + noBreakSpace + currencySymbol;
}

QString compactText(bool negative, const QString& amount)
{
    return negative ? ltrMark + QStringLiteral("-") + amount : amount;
}

} // namespace

QString formatCurrency(double value)
{
    // The sign is read before rounding; negative zero is zero, not a negative value.
    const bool negative = value < 0;
    if (!std::isfinite(value))
        return currencyText(negative, nonFinite(value));
    const Rounded r = roundedDigits(std::fabs(value), 2);
    return currencyText(negative, grouped(r.integer) + QLatin1Char('.') + QString::fromStdString(r.fraction));
}

QString formatCurrency(std::int64_t value)
{
    return currencyText(value < 0, grouped(magnitudeDigits(value)) + QStringLiteral(".00"));
}

QString formatCompactNumber(double value)
{
    const bool negative = value < 0;
    if (!std::isfinite(value))
        return compactText(negative, nonFinite(value));
    const Rounded r = roundedDigits(std::fabs(value), 3);
    std::string fraction = r.fraction;
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    QString amount = grouped(r.integer);
    if (!fraction.empty())
        amount += QLatin1Char('.') + QString::fromStdString(fraction);
    return compactText(negative, amount);
}

QString formatCompactNumber(std::int64_t value)
{
    return compactText(value < 0, grouped(magnitudeDigits(value)));
}

QString todayText(const QDate& today) { return today.toString(Qt::ISODate); }

} // namespace kavo
