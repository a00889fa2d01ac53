#include "features/settings/presentation/settings_logic.h"

#include <QRegularExpression>

#include <limits>

namespace kavo::settings {

std::optional<QString> newPasswordMessage(const QString& password)
{
    const QString trimmed = password.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("أدخل كلمة المرور الجديدة");
    if (trimmed.size() < 6)
        return QStringLiteral("يجب ألا تقل عن 6 أحرف");
    return std::nullopt;
}

std::optional<QString> confirmationMessage(const QString& password, const QString& confirmation)
{
    const QString trimmed = confirmation.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("أكد كلمة المرور");
    if (trimmed != password.trimmed())
        return QStringLiteral("كلمتا المرور غير متطابقتين");
    return std::nullopt;
}

std::optional<std::int64_t> readSettingsInteger(const QString& text)
{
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
        if (value > (limit - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    if (negative)
        return value == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
    return static_cast<std::int64_t>(value);
}

PrintingForm PrintingForm::fromEntity(const PrintingSettingsEntity& p)
{
    PrintingForm f;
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

std::optional<Json> printingPayload(const PrintingForm& f)
{
    std::array<std::int64_t, PrintingForm::integerCount> n{};
    for (int i = 0; i < PrintingForm::integerCount; ++i) {
        const auto value = readSettingsInteger(f.integers[i]);
        if (!value)
            return std::nullopt;
        n[i] = *value;
    }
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
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return false;
    return !isWindowsDeviceName(name);
}

} // namespace

QString backupFileName(const QString& serverName)
{
    const qsizetype cut = std::max(serverName.lastIndexOf(QLatin1Char('/')), serverName.lastIndexOf(QLatin1Char('\\')));
    const QString name = serverName.mid(cut + 1);
    if (name.isEmpty() || !allowedOnWindows(name))
        return QStringLiteral("backup.sql");
    return name;
}

QString decodeBackup(const QByteArray& content)
{
    return QString::fromUtf8(content);
}

double adminShare(const SettingsSummaryEntity& summary)
{
    if (summary.usersCount <= 0)
        return 0.0;
    const double share = static_cast<double>(summary.adminsCount) / static_cast<double>(summary.usersCount);
    return std::clamp(share, 0.0, 1.0);
}

} // namespace kavo::settings
