/*
 * Supplies the settings screen with logic free of widgets: password rules, number parsing,
 * conversion of the printing settings, backup file handling and the share of administrators.
 * PrintingForm::fromEntity() turns the settings into editable text, and printingPayload() turns
 * that text back into a request through readSettingsInteger(). For a backup, backupFileName()
 * reduces the server's name to one usable on Windows, and decodeBackup() turns the bytes into
 * text.
 */
#include "features/settings/presentation/settings_logic.h"

#include <QRegularExpression>

#include <limits>

namespace kavo::settings {

// Length is counted after trimming, so five letters with spaces around them are still too short.
std::optional<QString> newPasswordMessage(const QString& password)
{
    const QString trimmed = password.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("أدخل كلمة المرور الجديدة");
    if (trimmed.size() < 6)
        return QStringLiteral("يجب ألا تقل عن 6 أحرف");
    return std::nullopt;
}

// Both sides are trimmed before they are compared, so a stray space at either end of one of them
// is no mismatch.
std::optional<QString> confirmationMessage(const QString& password, const QString& confirmation)
{
    const QString trimmed = confirmation.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("أكد كلمة المرور");
    if (trimmed != password.trimmed())
        return QStringLiteral("كلمتا المرور غير متطابقتين");
    return std::nullopt;
}

// Reads a whole number with an optional sign, in decimal or in hexadecimal after a lower-case
// "0x", ignoring spaces around it. "-0x10" gives -16 and "007" gives 7, while "", "1.5" and "0X10"
// give nothing, as does a value outside 64 bits.
std::optional<std::int64_t> readSettingsInteger(const QString& text)
{
    // The explicit ranges admit ASCII digits alone, which the digit arithmetic below relies on.
    static const QRegularExpression shape(QStringLiteral("\\A([+-]?)(?:0x([0-9A-Fa-f]+)|([0-9]+))\\z"));
    const QRegularExpressionMatch m = shape.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const bool negative = m.captured(1) == QLatin1String("-");
    const bool hex = m.capturedLength(2) > 0;
    const QString digits = hex ? m.captured(2) : m.captured(3);
    // Magnitude up to 2^63 so that the lowest value still reads.
    const unsigned base = hex ? 16 : 10;
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    std::uint64_t value = 0;
    for (const QChar c : digits) {
        const unsigned digit = static_cast<unsigned>(c.isDigit() ? c.unicode() - u'0' : (c.toLower().unicode() - u'a' + 10));
        // Tested before multiplying, so the value cannot pass the limit. With the positive limit
        // 9223372036854775807 and 922337203685477580 read so far, a final 7 gives (limit - 7) / 10
        // = 922337203685477580 and passes; a final 8 gives 922337203685477579 and is refused.
        if (value > (limit - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    // The magnitude 2^63 has no positive 64-bit counterpart to negate, so the lowest value is
    // returned directly.
    if (negative)
        return value == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
    return static_cast<std::int64_t>(value);
}

PrintingForm PrintingForm::fromEntity(const PrintingSettingsEntity& p)
{
    PrintingForm f;
    // These arrays are filled by position and read elsewhere through the enums, so the order here
    // and in the enums must stay the same.
    f.texts = {p.companyName, p.companyPhone, p.companyAddress, p.printLogoUrl, p.labelPricePrefix, p.labelCurrency};
    const std::array<std::int64_t, integerCount> numbers = {p.printCopies,      p.printPageMarginMm,
                                                            p.printThermalWidthMm, p.labelDefaultWMm,
                                                            p.labelDefaultHMm,  p.labelDefaultBarcodeHMm,
                                                            p.labelDefaultCopies};
    for (int i = 0; i < integerCount; ++i)
        f.integers[i] = QString::number(numbers[i]);
    f.flags = {p.printShowCompanyName, p.printShowCompanyPhone, p.printShowCompanyAddress, p.printShowThanks,
               p.printAutoprint,       p.labelShowCompanyName,  p.labelShowProductName,    p.labelShowSku,
               p.labelShowPrice};
    f.mode = p.printDefaultMode;
    return f;
}

// Gives nothing as soon as one integer does not read, so a partly valid form produces no body at
// all.
std::optional<Json> printingPayload(const PrintingForm& f)
{
    std::array<std::int64_t, PrintingForm::integerCount> n{};
    for (int i = 0; i < PrintingForm::integerCount; ++i) {
        const auto value = readSettingsInteger(f.integers[i]);
        if (!value)
            return std::nullopt;
        n[i] = *value;
    }
    // Texts are trimmed here, so spaces typed at the ends do not reach the server; the mode is
    // sent exactly as held.
    auto text = [&](PrintingForm::Text t) { return Json(f.texts[t].trimmed().toStdString()); };
    auto flag = [&](PrintingForm::Flag k) { return Json(f.flags[k]); };
    using F = PrintingForm;
    Json body = Json::object();
    body["company_name"] = text(F::companyName);
    body["company_phone"] = text(F::companyPhone);
    body["company_address"] = text(F::companyAddress);
    body["print_show_company_name"] = flag(F::showCompanyName);
    body["print_show_company_phone"] = flag(F::showCompanyPhone);
    body["print_show_company_address"] = flag(F::showCompanyAddress);
    body["print_show_thanks"] = flag(F::showThanks);
    body["print_logo_url"] = text(F::logoUrl);
    body["print_default_mode"] = f.mode.toStdString();
    body["print_copies"] = n[F::copies];
    body["print_page_margin_mm"] = n[F::pageMargin];
    body["print_thermal_width_mm"] = n[F::thermalWidth];
    body["print_autoprint"] = flag(F::autoprint);
    body["label_show_company_name"] = flag(F::labelCompanyName);
    body["label_show_product_name"] = flag(F::labelProductName);
    body["label_show_sku"] = flag(F::labelSku);
    body["label_show_price"] = flag(F::labelPrice);
    body["label_price_prefix"] = text(F::pricePrefix);
    body["label_currency"] = text(F::currency);
    body["label_default_w_mm"] = n[F::labelWidth];
    body["label_default_h_mm"] = n[F::labelHeight];
    body["label_default_barcode_h_mm"] = n[F::barcodeHeight];
    body["label_default_copies"] = n[F::labelCopies];
    return body;
}

namespace {

// Compares the part before the first dot, ignoring case. "con.sql" becomes "CON" and matches,
// while "console.sql" does not, because the pattern has to cover the whole stem.
bool isWindowsDeviceName(const QString& name)
{
    // The device names stay reserved with any extension ("con.sql") and with spaces before it.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QRegularExpression device(QStringLiteral("\\A(?:CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])\\z"));
    return device.match(stem).hasMatch();
}

bool allowedOnWindows(const QString& name)
{
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || QStringLiteral("<>:\"/\\|?*").contains(c))
            return false;
    }
    // Windows drops a dot or space at the end of a name, so the file would be stored under another
    // name than the one given.
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return false;
    return !isWindowsDeviceName(name);
}

} // namespace

QString backupFileName(const QString& serverName)
{
    // Both kinds of slash count, as the server may run on another system. Without any slash the
    // result is -1, and mid(0) keeps the whole name.
    const qsizetype cut = std::max(serverName.lastIndexOf(QLatin1Char('/')), serverName.lastIndexOf(QLatin1Char('\\')));
    const QString name = serverName.mid(cut + 1);
    // "/srv/db/shop.sql" yields "shop.sql"; a path ending in a slash leaves an empty name and gets
    // the fallback.
    if (name.isEmpty() || !allowedOnWindows(name))
        return QStringLiteral("backup.sql");
    return name;
}

QString decodeBackup(const QByteArray& content)
{
    // One replacement per maximal ill-formed part, as Unicode recommends (Qt's own decoder writes
    // one per byte).
    const auto* bytes = reinterpret_cast<const unsigned char*>(content.constData());
    const qsizetype size = content.size();
    QString out;
    // The byte count is enough room: a sequence of one to three bytes gives one UTF-16 unit, one
    // of four gives two, and a replacement stands for at least one byte.
    out.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out += QChar(char16_t(lead));
            ++i;
            continue;
        }
        int trailing = 0;
        char32_t code = 0;
        // The allowed range of the first byte after the lead. Some leads narrow it below; later
        // bytes use the full 0x80 to 0xBF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trailing = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trailing = 2;
            code = lead & 0x0F;
            // After 0xE0 a smaller byte would spell a character that fits in two bytes; after 0xED
            // a larger one would give a surrogate, U+D800 to U+DFFF.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trailing = 3;
            code = lead & 0x07;
            // After 0xF0 a smaller byte would encode a value below U+10000, and after 0xF4 a
            // larger one would pass U+10FFFF.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            // A continuation byte without a lead, or a byte that cannot start a sequence, is
            // replaced by itself.
            out += QChar::ReplacementCharacter;
            ++i;
            continue;
        }
        qsizetype next = i + 1;
        int taken = 0;
        for (; taken < trailing && next < size; ++taken, ++next) {
            const unsigned char c = bytes[next];
            // The byte that does not fit is left unread and starts the next round: E2 82 41 gives
            // one replacement and then "A".
            if (c < (taken == 0 ? low : 0x80) || c > (taken == 0 ? high : 0xBF))
                break;
            // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (c & 0x3F);
        }
        // Also reached when the content ends in the middle of a sequence.
        if (taken < trailing) {
            out += QChar::ReplacementCharacter;
        } else if (code >= 0x10000) {
            // Values above U+FFFF need two UTF-16 units: U+1F600 becomes D83D DE00.
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else {
            out += QChar(char16_t(code));
        }
        i = next;
    }
    return out;
}

double adminShare(const SettingsSummaryEntity& summary)
{
    // Avoids dividing by zero when there are no users. Otherwise 1 administrator among 4 users
    // gives 0.25, and counts that disagree, such as 5 of 4, are held at 1.
    if (summary.usersCount <= 0)
        return 0.0;
    const double share = static_cast<double>(summary.adminsCount) / static_cast<double>(summary.usersCount);
    return std::clamp(share, 0.0, 1.0);
}

} // namespace kavo::settings
