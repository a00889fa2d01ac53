/*
 * Turns a stored sale into the form's values and lines, and the form's values and lines into the
 * JSON payload. The functions keep no state and work on what they are given.
 */
#include "features/sales/presentation/sale_form_logic.h"

#include "shared/widgets/number_text.h"

namespace kavo::saleform {

// Without a sale, the form gets the current date, a paid amount of zero and one blank line; the
// other current values are dropped.
SaleFormFill fillFromSale(const SaleEntity* sale, const SaleFormValues& current)
{
    SaleFormFill fill;
    fill.values.saleDate = current.saleDate;
    fill.values.amountPaid = writeDecimal(0.0);
    if (sale) {
        for (const InvoiceItemEntity& item : sale->items)
            fill.lines.push_back(invoice::lineFromItem(item.productId, item.quantity, item.unitPrice));
        // A sale without a client carries client id 0: no link.
        if (sale->clientId != 0)
            fill.values.clientId = sale->clientId;
        fill.values.cashAccountId = sale->cashAccountId;
        fill.values.clientName = sale->clientName;
        fill.values.notes = sale->notes;
        fill.values.saleDate = sale->saleDate;
        fill.values.amountPaid = writeDecimal(sale->amountPaid);
    }
    // Covers a new form and a stored sale without items alike, so the result holds at least one
    // line.
    if (fill.lines.empty())
        fill.lines.emplace_back();
    return fill;
}

// Trims and lower-cases both sides, so " Ali " finds "ali". Among clients of the same name, the
// first in the list wins.
std::optional<std::int64_t> clientIdForName(const QList<ClientEntity>& clients, const QString& text)
{
    const QString q = text.trimmed().toLower();
    if (q.isEmpty())
        return std::nullopt;
    for (const ClientEntity& c : clients)
        if (c.name.trimmed().toLower() == q)
            return c.id;
    return std::nullopt;
}

Json buildSalePayload(const SaleFormValues& values, const std::vector<invoice::InvoiceLine>& lines)
{
    Json payload = Json::object();
    // Id 0 stands for no client, the same convention fillFromSale() reads back.
    payload["client_id"] = values.clientId.value_or(0);
    payload["client_name"] = values.clientName.trimmed().toStdString();
    payload["amount_paid"] = readDecimalOrZero(values.amountPaid);
    payload["sale_date"] = values.saleDate.trimmed().toStdString();
    payload["cash_account_id"] = values.cashAccountId.value_or(0);
    payload["notes"] = values.notes.trimmed().toStdString();
    payload["items"] = invoice::itemsPayload(lines, "unit_price");
    return payload;
}

} // namespace kavo::saleform
