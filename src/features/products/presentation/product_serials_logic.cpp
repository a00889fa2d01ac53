/*
 * Turns serial records and dialog answers into the text, colours and values that the serials page
 * shows or sends. The functions keep no state beyond one constant filter list and touch no
 * widgets. An empty optional from codeToCreate or codeToUpdate means there is nothing to send, and
 * the page then stops before making a request.
 */
#include "features/products/presentation/product_serials_logic.h"
#include "shared/theme/accent_colors.h"

namespace kavo::products {

namespace {
// Label and colour both ask this one test, so they cannot disagree about a serial.
bool isSold(const QString& status) { return status == QLatin1String("sold"); }
} // namespace

QString serialStatusLabel(const QString& status)
{
    return isSold(status) ? QStringLiteral("مباع") : QStringLiteral("متاح");
}

QColor serialStatusColor(const QString& status)
{
    return QColor::fromRgba(isSold(status) ? kavo::theme::colors::danger : kavo::theme::colors::brand);
}

QString serialDetailLine(const ProductSerialEntity& serial)
{
    QStringList parts;
    if (!serial.warehouseName.isEmpty())
        parts << serial.warehouseName;
    if (!serial.createdAt.isEmpty())
        parts << QStringLiteral("أضيف ") + serial.createdAt;
    if (parts.isEmpty())
        return QStringLiteral("بدون بيانات إضافية");
    return parts.join(QStringLiteral(" • "));
}

// Gives at most two badges. The status is not consulted, and soldAt wins over saleDate, so two
// dates never appear together.
QStringList serialSaleBadges(const ProductSerialEntity& serial)
{
    QStringList out;
    // Tests for presence, not value, so an id of 0 would still give a badge.
    if (serial.saleId)
        out << QStringLiteral("فاتورة #") + QString::number(*serial.saleId);
    if (!serial.soldAt.isEmpty())
        out << QStringLiteral("بيع ") + serial.soldAt;
    else if (!serial.saleDate.isEmpty())
        out << QStringLiteral("تاريخ البيع ") + serial.saleDate;
    return out;
}

const QList<SerialStatusFilter>& serialStatusFilters()
{
    static const QList<SerialStatusFilter> filters{
        {QStringLiteral("الكل"), QString(), kavo::theme::colors::deepTeal},
        {QStringLiteral("متاح"), QStringLiteral("in_stock"), kavo::theme::colors::brand},
        {QStringLiteral("مباع"), QStringLiteral("sold"), kavo::theme::colors::danger},
    };
    return filters;
}

std::optional<QString> codeToCreate(const std::optional<QString>& answer)
{
    if (!answer)
        return std::nullopt;
    const QString code = answer->trimmed();
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

// Compares after trimming: with AB12 stored, an answer of AB12 with spaces around it sends
// nothing, while ab12 differs in case and is sent.
std::optional<QString> codeToUpdate(const std::optional<QString>& answer, const QString& current)
{
    std::optional<QString> code = codeToCreate(answer);
    if (code && *code == current)
        return std::nullopt;
    return code;
}

QString deleteQuestion(const QString& code)
{
    return QStringLiteral("سيتم حذف الكود ") + code + QStringLiteral(" نهائيًا.");
}

} // namespace kavo::products
