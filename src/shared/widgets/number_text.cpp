/*
 * Turns field text into numbers and back without the locale. Reading first checks the whole text
 * against a pattern and then converts it with from_chars; text that fails either step gives
 * nullopt, or 0 in the lenient variant. The decimal reader trims surrounding spaces first, while
 * the whole number reader refuses them.
 */
#include "shared/widgets/number_text.h"

#include "shared/models/json_read.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <string>

namespace kavo {

std::optional<double> readDecimal(const QString& text)
{
    // [0-9], not \d: \d would also accept Arabic-Indic digits.
    static const QRegularExpression shape(
        QStringLiteral("\\A[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    const QString trimmed = text.trimmed();
    if (!shape.match(trimmed).hasMatch())
        return std::nullopt;
    std::string ascii = trimmed.toStdString();
    bool negative = false;
    // from_chars accepts a minus but no plus, so the sign is taken off here and applied again at
    // the end.
    if (ascii[0] == '+' || ascii[0] == '-') {
        negative = ascii[0] == '-';
        ascii.erase(0, 1);
    }
    double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range is either an overflow (unreadable) or an underflow (a value too close to 0).
        const auto e = ascii.find_first_of("eE");
        const std::string mantissa = ascii.substr(0, e);
        const std::string integer = mantissa.substr(0, mantissa.find('.'));
        const auto lead = integer.find_first_not_of('0');
        // Leading zeros add no size: 0012.5 counts 2 digits and 0.5 counts none.
        const long long integerDigits = lead == std::string::npos ? 0 : static_cast<long long>(integer.size() - lead);
        long long exponent = 0;
        if (e != std::string::npos) {
            const std::string expText = ascii.substr(e + 1);
            // A huge exponent text saturates; its sign is what matters here.
            if (std::from_chars(expText.data() + (expText[0] == '+' ? 1 : 0), expText.data() + expText.size(), exponent).ec
                != std::errc())
                exponent = expText[0] == '-' ? -100000 : 100000;
        }
        // The sum places the number's leading digit: 1e400 gives 1 + 400 = 401, an overflow, and
        // is refused; 1e-400 gives 1 - 400 = -399 and is read as 0.
        if (integerDigits + exponent > 0)
            return std::nullopt;
        value = 0.0;
    } else if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size()) {
        return std::nullopt;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

double readDecimalOrZero(const QString& text)
{
    return readDecimal(text).value_or(0.0);
}

std::optional<std::int64_t> readWholeNumber(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    std::string ascii = text.toStdString();
    if (ascii[0] == '+')
        ascii.erase(0, 1);
    std::int64_t value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // The pattern does not limit the length, so the range is checked here: 9223372036854775808 is
    // one above the int64 maximum and gives nullopt, while -9223372036854775808 is still read.
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size())
        return std::nullopt;
    return value;
}

QString writeDecimal(double value)
{
    return json::textForm(Json(value));
}

} // namespace kavo
