/*
 * Turns loaded client and sale records into the figures, ordering and texts that the client
 * screens show. The functions keep no state and leave their inputs unchanged, so a screen can call
 * them again on each redraw. Whether someone owes is decided by money::owes throughout, which
 * keeps counts, filter and flags in agreement.
 */
#include "features/clients/presentation/clients_logic.h"

#include "shared/money/balance.h"
#include "shared/widgets/formatters.h"

#include <algorithm>
#include <cmath>

namespace kavo::clients {

using money::owes;

QString cardPercentText(double ratio)
{
    return QString::number(static_cast<qint64>(std::round(ratio * 100.0))) + QLatin1Char('%');
}

// Rounds before formatting, so 0.666 becomes 66.6 and then 67. The sign appended is the Arabic per
// cent sign, unlike the ASCII one in cardPercentText.
QString detailsPercentText(double ratio)
{
    return formatCompactNumber(static_cast<std::int64_t>(std::round(ratio * 100.0))) + QChar(0x066A);
}

QString contactLine(const ClientEntity& client)
{
    if (!client.phone.isEmpty())
        return client.phone;
    if (!client.email.isEmpty())
        return client.email;
    return QStringLiteral("بدون بيانات تواصل");
}

// Sums are signed: outstanding amounts of 100 and -30 give a total remaining of 70. An empty list
// leaves all figures at zero.
ClientsFigures clientsFigures(const QList<ClientEntity>& clients)
{
    ClientsFigures f;
    for (const ClientEntity& c : clients) {
        f.totalSales += c.totalSales;
        f.totalRemaining += c.outstanding;
        if (owes(c.outstanding))
            ++f.arrearsCount;
    }
    return f;
}

QList<ClientEntity> shownClients(const QList<ClientEntity>& clients, bool arrearsOnly, ClientsSort sort)
{
    QList<ClientEntity> shown;
    shown.reserve(clients.size());
    for (const ClientEntity& c : clients)
        if (!arrearsOnly || owes(c.outstanding))
            shown.push_back(c);
    switch (sort) {
    case ClientsSort::name: {
        // Lower-case once per client, not once per comparison.
        QList<std::pair<QString, qsizetype>> keys;
        keys.reserve(shown.size());
        for (qsizetype i = 0; i < shown.size(); ++i)
            keys.push_back({shown[i].name.toLower(), i});
        // Lower-casing makes "ali" come before "Bob"; compared as written, "B" (66) would precede
        // "a" (97). Stability keeps clients with equal keys in the order they arrived.
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
            return QStringView(a.first).compare(QStringView(b.first), Qt::CaseSensitive) < 0;
        });
        QList<ClientEntity> ordered;
        ordered.reserve(shown.size());
        // An index occurs once in keys, so no client is read again after it has been moved out of
        // shown.
        for (const auto& k : keys)
            ordered.push_back(std::move(shown[k.second]));
        return ordered;
    }
    case ClientsSort::sales:
        std::stable_sort(shown.begin(), shown.end(),
                         [](const ClientEntity& a, const ClientEntity& b) { return a.totalSales > b.totalSales; });
        break;
    case ClientsSort::outstanding:
        std::stable_sort(shown.begin(), shown.end(),
                         [](const ClientEntity& a, const ClientEntity& b) { return a.outstanding > b.outstanding; });
        break;
    }
    return shown;
}

QString arrearsChipText(qsizetype arrearsCount)
{
    return QStringLiteral("عليهم متأخرات (") + formatCompactNumber(static_cast<std::int64_t>(arrearsCount))
        + QLatin1Char(')');
}

ClientProfileFigures profileFigures(const ClientEntity& client)
{
    ClientProfileFigures f;
    f.collectionRatio = money::ratio(client.totalPaidSales, client.totalSales);
    // The empty check avoids a floating-point division by zero, which would give infinity or NaN.
    // Total sales of 900 over 3 listed sales give 300.
    f.averageInvoice = client.sales.isEmpty() ? 0.0 : client.totalSales / static_cast<double>(client.sales.size());
    f.inArrears = owes(client.outstanding);
    return f;
}

ClientSaleFigures saleFigures(const SaleEntity& sale)
{
    ClientSaleFigures f;
    // Owing is judged on this remainder, not on the client's balance. An amount of 100 with 120
    // paid leaves -20.
    f.remaining = money::remainder(sale.amount, sale.amountPaid);
    f.owing = owes(f.remaining);
    f.paidRatio = money::ratio(sale.amountPaid, sale.amount);
    return f;
}

QString saleStatusText(const QString& status)
{
    return status.isEmpty() ? QStringLiteral("غير محدد") : status;
}

} // namespace kavo::clients
