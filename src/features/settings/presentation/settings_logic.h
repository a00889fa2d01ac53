#pragma once

#include "shared/models/json_read.h"
#include "shared/models/settings_records.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The settings screen's rules, free of widgets.
namespace kavo::settings {

// Own password change: the texts are trimmed for checking only; none when the field passes.
std::optional<QString> newPasswordMessage(const QString& password);
std::optional<QString> confirmationMessage(const QString& password, const QString& confirmation);

// An integer field of the printing card: the trimmed text as a 64-bit integer (an optional sign,
// then decimal digits, or hexadecimal digits after "0x"); none for anything else.
std::optional<std::int64_t> readSettingsInteger(const QString& text);
inline const QString integerMessage = QStringLiteral("أدخل رقمًا صحيحًا");

// What the printing card holds: its texts as typed, its flags and its mode.
struct PrintingForm {
    enum Text { companyName, companyPhone, companyAddress, logoUrl, pricePrefix, currency, textCount };
    enum Integer { copies, pageMargin, thermalWidth, labelWidth, labelHeight, barcodeHeight, labelCopies, integerCount };
    enum Flag {
        showCompanyName, showCompanyPhone, showCompanyAddress, showThanks, autoprint,
        labelCompanyName, labelProductName, labelSku, labelPrice, flagCount
    };

    std::array<QString, textCount> texts;
    std::array<QString, integerCount> integers;
    std::array<bool, flagCount> flags{};
    QString mode = QStringLiteral("a4");

    static PrintingForm fromEntity(const PrintingSettingsEntity& printing);
};

// The body of a printing save: the 23 keys in their fixed order with their JSON types, or none when
// an integer field does not read.
std::optional<Json> printingPayload(const PrintingForm& form);

// The exported backup's file name: the last path component of the server's name, or "backup.sql"
// when nothing usable is left or the name would not be allowed on Windows.
QString backupFileName(const QString& serverName);

// A picked backup file's text: UTF-8, each malformed sequence replaced by U+FFFD.
QString decodeBackup(const QByteArray& content);

// Progress of the administrative-access card: admins over users, 0..1; 0 without users.
double adminShare(const SettingsSummaryEntity& summary);

} // namespace kavo::settings
