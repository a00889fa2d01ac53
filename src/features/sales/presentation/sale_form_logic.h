#pragma once

#include "features/invoices/presentation/invoice_lines.h"
#include "shared/models/invoice_records.h"
#include "shared/models/json_read.h"
#include "shared/models/party_records.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The sale entry form without widgets: its typed values, what a loaded sale fills in, the link
// between the typed name and a known client, and the payload it sends.
namespace kavo::saleform {

struct SaleFormValues {
    std::optional<std::int64_t> clientId;
    QString clientName;
    QString amountPaid = QStringLiteral("0");
    QString saleDate;
    std::optional<std::int64_t> cashAccountId;
    QString notes;
};

// What a finished load puts in the form: the edited sale's values and one line per item (one blank
// line when there is no sale or it has no items). A new sale keeps `values`' date, gets an empty
// name and notes and the amount "0.0".
struct SaleFormFill {
    SaleFormValues values;
    std::vector<invoice::InvoiceLine> lines;
};
SaleFormFill fillFromSale(const SaleEntity* sale, const SaleFormValues& current);

// The client a typed name links: the first whose name, trimmed and lower-cased, equals the text
// trimmed and lower-cased; none for an empty text or no match.
std::optional<std::int64_t> clientIdForName(const QList<ClientEntity>& clients, const QString& text);

// client_id, client_name, amount_paid, sale_date, cash_account_id, notes, items, in that order.
Json buildSalePayload(const SaleFormValues& values, const std::vector<invoice::InvoiceLine>& lines);

} // namespace kavo::saleform
