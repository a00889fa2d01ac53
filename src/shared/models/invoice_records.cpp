/*
 * Reads sales, purchases and their printable form from server answers. All three share one line
 * reader, InvoiceItemEntity::fromJson, so a change to it affects each of them. Client, supplier,
 * user, warehouse and totals are nested objects whose fields are lifted into the parent; a missing
 * one leaves defaults, a wrong type throws. Amounts are copied as sent rather than recomputed from
 * the lines.
 */
#include "shared/models/invoice_records.h"

using namespace kavo::json;

// The price can sit under two keys: quantity 3 with unit_cost 4.5 and no unit_price gives
// unitPrice 4.5. find treats null as missing, so a null unit_price falls back to unit_cost as
// well.
InvoiceItemEntity InvoiceItemEntity::fromJson(const Json& json)
{
    requireObject(json, "item");
    InvoiceItemEntity i;
    (void)readInt(json, "id");
    i.productId = readInt(json, "product_id");
    i.productName = readText(json, "product_name");
    i.sku = readText(json, "sku");
    i.description = readText(json, "description");
    i.quantity = readDouble(json, "quantity");
    // A unit_price that is there but not a number fails; only a missing one falls back.
    if (const Json* price = find(json, "unit_price"))
        i.unitPrice = toDouble(*price, "unit_price");
    else
        i.unitPrice = readDouble(json, "unit_cost");
    i.lineTotal = readDouble(json, "line_total");
    return i;
}

SaleEntity SaleEntity::fromJson(const Json& json)
{
    requireObject(json, "sale");
    const Json& client = readObject(json, "client");
    const Json& user = readObject(json, "user");
    SaleEntity s;
    s.id = readInt(json, "id");
    s.clientId = readInt(client, "id");
    s.clientName = readText(client, "name");
    s.userId = readInt(user, "id");
    s.userName = readText(user, "name");
    // Empty when no cash account was named, which clientId and userId cannot express: they become
    // 0.
    s.cashAccountId = readOptInt(json, "cash_account_id");
    s.amount = readDouble(json, "amount");
    s.amountPaid = readDouble(json, "amount_paid");
    s.saleDate = readText(json, "sale_date");
    s.status = readText(json, "status");
    s.notes = readText(json, "notes");
    // Read on its own, not from items.size(), so the count and the loaded rows may differ.
    s.itemsCount = readInt(json, "items_count");
    s.items = readList(json, "items", &InvoiceItemEntity::fromJson);
    return s;
}

PurchaseEntity PurchaseEntity::fromJson(const Json& json)
{
    requireObject(json, "purchase");
    const Json& supplier = readObject(json, "supplier");
    const Json& warehouse = readObject(json, "warehouse");
    const Json& user = readObject(json, "user");
    PurchaseEntity p;
    p.id = readInt(json, "id");
    p.orderNumber = readText(json, "order_number");
    (void)readInt(supplier, "id");
    p.supplierName = readText(supplier, "name");
    p.warehouseId = readOptInt(warehouse, "id");
    p.warehouseName = readText(warehouse, "name");
    p.userId = readInt(user, "id");
    p.userName = readText(user, "name");
    p.paymentStatus = readText(json, "payment_status");
    p.cashAccountId = readOptInt(json, "cash_account_id");
    (void)readInt(json, "cash_transaction_id");
    p.amountPaid = readDouble(json, "amount_paid");
    p.totalAmount = readDouble(json, "total_amount");
    p.orderDate = readText(json, "order_date");
    p.dueDate = readText(json, "due_date");
    p.notes = readText(json, "notes");
    p.items = readList(json, "items", &InvoiceItemEntity::fromJson);
    return p;
}

InvoicePartyEntity InvoicePartyEntity::fromJson(const Json& json)
{
    requireObject(json, "party");
    InvoicePartyEntity p;
    p.name = readText(json, "name");
    p.phone = readText(json, "phone");
    p.address = readText(json, "address");
    return p;
}

InvoiceCompanyEntity InvoiceCompanyEntity::fromJson(const Json& json)
{
    requireObject(json, "company");
    InvoiceCompanyEntity c;
    c.name = readText(json, "name");
    c.phone = readText(json, "phone");
    c.address = readText(json, "address");
    // The show flags turn on only for a real JSON true; 1, "true" or a missing key reads as false.
    c.showName = readBool(json, "show_name");
    c.showPhone = readBool(json, "show_phone");
    c.showAddress = readBool(json, "show_address");
    c.showThanks = readBool(json, "show_thanks");
    return c;
}

InvoicePrintSettingsEntity InvoicePrintSettingsEntity::fromJson(const Json& json)
{
    requireObject(json, "print_settings");
    InvoicePrintSettingsEntity s;
    // These fallbacks match the header's defaults and have to change with them. A missing
    // print_settings object therefore gives a4, 1 copy, a 10 mm margin and 80 mm thermal width.
    s.defaultMode = readText(json, "default_mode", QStringLiteral("a4"));
    s.copies = readInt(json, "copies", 1);
    s.pageMarginMm = readInt(json, "page_margin_mm", 10);
    s.thermalWidthMm = readInt(json, "thermal_width_mm", 80);
    return s;
}

InvoicePrintUrlsEntity InvoicePrintUrlsEntity::fromJson(const Json& json)
{
    // Any object passes, also an empty one; its contents are not looked at.
    requireObject(json, "urls");
    return {};
}

InvoicePrintEntity InvoicePrintEntity::fromJson(const Json& json)
{
    requireObject(json, "invoice_print");
    // Bound to json itself or to the shared empty object, so it stays valid through the reads
    // below.
    const Json& totals = readObject(json, "totals");
    InvoicePrintEntity p;
    p.title = readText(json, "title");
    p.invoiceNumberLabel = readText(json, "invoice_number_label");
    p.invoiceNumber = readText(json, "invoice_number");
    p.invoiceDateLabel = readText(json, "invoice_date_label");
    p.invoiceDate = readText(json, "invoice_date");
    p.partyLabel = readText(json, "party_label");
    p.party = InvoicePartyEntity::fromJson(readObject(json, "party"));
    p.company = InvoiceCompanyEntity::fromJson(readObject(json, "company"));
    p.printSettings = InvoicePrintSettingsEntity::fromJson(readObject(json, "print_settings"));
    (void)InvoicePrintUrlsEntity::fromJson(readObject(json, "urls"));
    p.totalAmount = readDouble(totals, "total_amount");
    p.amountPaid = readDouble(totals, "amount_paid");
    // The server's figure is used as it is, so it need not equal totalAmount minus amountPaid.
    p.dueAmount = readDouble(totals, "due_amount");
    p.notes = readText(json, "notes");
    p.items = readList(json, "items", &InvoiceItemEntity::fromJson);
    return p;
}
