#pragma once

#include "shared/models/party_records.h"

#include <QList>
#include <QString>

// What the client screens compute from the loaded records: arrears, paid ratios, the list's
// figures, filter and order, and the texts built from them. Free of widgets. Owing and the ratios
// are kavo::money's, to the cent.
namespace kavo::clients {

enum class ClientsSort { name, sales, outstanding };

// A card's ratio: whole per cent (halves away from zero) followed by "%".
QString cardPercentText(double ratio);
// A details screen's ratio: formatCompactNumber of the whole per cent followed by "٪".
QString detailsPercentText(double ratio);

// The phone, else the e-mail, else "بدون بيانات تواصل".
QString contactLine(const ClientEntity& client);

// Over every loaded client, whatever the filter and order.
struct ClientsFigures {
    double totalSales = 0.0;
    double totalRemaining = 0.0; // credits (negative outstanding) lower it
    qsizetype arrearsCount = 0;
};
ClientsFigures clientsFigures(const QList<ClientEntity>& clients);

// The clients the list shows: only those in arrears when asked, in the chosen order (names
// lower-cased and compared code unit by code unit ascending, amounts descending; ties keep the
// server's order).
QList<ClientEntity> shownClients(const QList<ClientEntity>& clients, bool arrearsOnly, ClientsSort sort);

QString arrearsChipText(qsizetype arrearsCount);

// The details screen's figures for one client.
struct ClientProfileFigures {
    double collectionRatio = 0.0;
    double averageInvoice = 0.0; // total sales over the number of listed sales, 0 without sales
    bool inArrears = false;
};
ClientProfileFigures profileFigures(const ClientEntity& client);

// One sale of the client: remaining is not bounded (overpaid shows negative).
struct ClientSaleFigures {
    double remaining = 0.0;
    bool owing = false;
    double paidRatio = 0.0;
};
ClientSaleFigures saleFigures(const SaleEntity& sale);
// The sale's status as sent, or "غير محدد" when empty.
QString saleStatusText(const QString& status);

} // namespace kavo::clients
