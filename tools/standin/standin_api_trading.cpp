/*
 * Answers product, serial, client, supplier, sale and purchase requests from the maps in m_data,
 * which all handlers share. A handler that changes data checks the permission first, then finds
 * and validates its records, makes the change, adds an audit entry, sets c.message and returns the
 * record as JSON, or an empty Json after a delete. List handlers gather the rows that match the
 * search and leave paging to pageOf. Code after a refuse call relies on that call not returning.
 * Sales and purchases are turned into input structs here, while saveSale and savePurchase do the
 * storing.
 */
#include "standin_api_internal.h"

namespace kavo::standin {

namespace {

// Trims before measuring, so surrounding blanks don't count towards maxLength. The length is taken
// from the QString, in UTF-16 units rather than UTF-8 bytes: an Arabic letter counts as one
// although it takes two bytes, and an emoji outside the basic plane counts as two. The label
// appears in the message shown to the user; key is only the JSON name.
std::string cleanText(const Json& body, const char* key, size_t maxLength, const char* label)
{
    const std::string text = QString::fromStdString(bodyText(body, key)).trimmed().toStdString();
    if (QString::fromStdString(text).size() > static_cast<qsizetype>(maxLength))
        refuse(std::string("الحقل «") + label + "» أطول من المسموح.");
    return text;
}

// An empty address passes because email is optional. Otherwise this is just a shape check, needing
// an '@' and no space: "a@b" is accepted, "a b@c" is refused.
void checkEmail(const std::string& email)
{
    if (!email.empty() && (email.find('@') == std::string::npos || email.find(' ') != std::string::npos))
        refuse("البريد الإلكتروني غير صالح.");
}

// The returned reference points into d.products, so it must not be used after that product is
// erased.
const Product& requireProduct(StandinData& d, Id id) { return requireRecord(d.products, id, "المنتج غير موجود."); }

// Copies the label options out of the printing settings under shorter names. A key missing from
// the settings gets the fallback given here, so with no settings stored the label is 40 by 30 mm
// with a 20 mm barcode, one copy and every show option off.
Json labelSettings(const StandinData& d)
{
    const Json& p = d.printing;
    Json out = Json::object();
    out["show_company_name"] = p.value("label_show_company_name", false);
    out["show_product_name"] = p.value("label_show_product_name", false);
    out["show_sku"] = p.value("label_show_sku", false);
    out["show_price"] = p.value("label_show_price", false);
    out["price_prefix"] = p.value("label_price_prefix", std::string());
    out["currency"] = p.value("label_currency", std::string());
    out["company_name"] = p.value("company_name", std::string());
    out["default_w_mm"] = p.value("label_default_w_mm", 40);
    out["default_h_mm"] = p.value("label_default_h_mm", 30);
    out["default_barcode_h_mm"] = p.value("label_default_barcode_h_mm", 20);
    out["default_copies"] = p.value("label_default_copies", 1);
    return out;
}

// Returns the trimmed code once it is known to be filled in and unique. Uniqueness spans the
// serials of all products and ignores case, so "ab1" is refused if any product already has "AB1".
// An update passes the serial's own id as exceptId, which lets it keep its code or change only the
// case; a create passes 0.
std::string serialCodeCheck(StandinData& d, const Json& body, Id exceptId)
{
    const std::string code = cleanText(body, "code", 100, "الرقم التسلسلي");
    if (code.empty())
        refuse("أدخل الرقم التسلسلي.");
    for (const auto& [id, s] : d.serials) {
        if (id != exceptId && QString::fromStdString(s.code).compare(QString::fromStdString(code), Qt::CaseInsensitive) == 0)
            refuse("الرقم التسلسلي «" + code + "» مسجل من قبل.");
    }
    return code;
}

// Builds the one layout used for both kinds of invoice, with the labels varying by type. Any type
// other than "sale" is handled as a purchase. The at() lookups throw on an unknown id, so
// salePrint and purchasePrint find the record first and pass its own id.
Json printJson(const StandinData& d, const std::string& type, const std::string& origin, Id id)
{
    const Json& p = d.printing;
    Json out = Json::object();
    out["type"] = type;
    // These keys stay as empty strings when no client or supplier record is found, so the output
    // has the same shape either way.
    Json party = Json{{"name", ""}, {"phone", ""}, {"address", ""}};
    Json items = Json::array();
    double total = 0, paid = 0;
    std::string notes;
    if (type == "sale") {
        const Sale& s = d.sales.at(id);
        out["title"] = "فاتورة بيع";
        out["invoice_number_label"] = "رقم الفاتورة";
        out["invoice_number"] = "INV-" + std::to_string(s.id);
        out["invoice_date_label"] = "تاريخ الفاتورة";
        out["invoice_date"] = s.saleDate;
        out["party_label"] = "العميل";
        // The name comes from the sale itself, not from the client record, so a sale without a
        // linked client can still print one. Only a sale with no name at all falls back to the
        // cash customer text.
        party["name"] = s.clientName.empty() ? std::string("عميل نقدي") : s.clientName;
        if (auto c = d.clients.find(s.clientId); c != d.clients.end()) {
            party["phone"] = c->second.phone;
            party["address"] = c->second.address;
        }
        items = saleJson(d, s)["items"];
        total = s.amount;
        paid = s.amountPaid;
        notes = s.notes;
    } else {
        const Purchase& pu = d.purchases.at(id);
        out["title"] = "فاتورة شراء";
        out["invoice_number_label"] = "رقم أمر الشراء";
        out["invoice_number"] = "PO-" + std::to_string(pu.id);
        out["invoice_date_label"] = "تاريخ الطلب";
        out["invoice_date"] = pu.orderDate;
        out["party_label"] = "المورد";
        if (auto s = d.suppliers.find(pu.supplierId); s != d.suppliers.end()) {
            party["name"] = s->second.name;
            party["phone"] = s->second.phone;
            party["address"] = s->second.address;
        }
        items = purchaseJson(d, pu)["items"];
        total = pu.totalAmount;
        paid = pu.amountPaid;
        notes = pu.notes;
    }
    out["party"] = party;
    out["company"] = Json{{"name", p.value("company_name", std::string())},
                          {"phone", p.value("company_phone", std::string())},
                          {"address", p.value("company_address", std::string())},
                          {"show_name", p.value("print_show_company_name", false)},
                          {"show_phone", p.value("print_show_company_phone", false)},
                          {"show_address", p.value("print_show_company_address", false)},
                          {"show_thanks", p.value("print_show_thanks", false)},
                          {"logo_url", p.value("print_logo_url", std::string())}};
    out["print_settings"] = Json{{"default_mode", p.value("print_default_mode", std::string("a4"))},
                                 {"copies", p.value("print_copies", 1)},
                                 {"page_margin_mm", p.value("print_page_margin_mm", 10)},
                                 {"thermal_width_mm", p.value("print_thermal_width_mm", 80)},
                                 {"auto_print", p.value("print_autoprint", false)}};
    // Sale 12 gives origin + "/print/sale/12", and the three links differ only in their mode
    // parameter.
    const std::string base = origin + "/print/" + type + "/" + std::to_string(id);
    out["urls"] = Json{{"a4", base + "?mode=a4"}, {"thermal", base + "?mode=thermal"},
                       {"thermal_landscape", base + "?mode=thermal_landscape"}};
    // The amount due is worked out here rather than stored: a total of 100.50 with 40.25 paid
    // gives 60.25. Rounding removes the floating-point residue of the subtraction. An overpaid
    // invoice gives a negative amount, as nothing clamps it at zero.
    out["totals"] = Json{{"total_amount", total}, {"amount_paid", paid}, {"due_amount", round2(total - paid)}};
    out["notes"] = notes;
    out["items"] = items;
    return out;
}

// Only reads the body into the struct; createSale and updateSale both use it and hand the result
// to saveSale.
SaleInput saleInput(const Json& body)
{
    SaleInput in;
    in.clientId = bodyId(body, "client_id");
    in.clientName = bodyText(body, "client_name");
    in.amountPaid = bodyNumber(body, "amount_paid");
    in.saleDate = bodyText(body, "sale_date");
    in.cashAccountId = bodyId(body, "cash_account_id");
    in.notes = bodyText(body, "notes");
    in.items = bodyLines(body, "unit_price");
    // Trimmed because createSale compares this key exactly: " k1 " and "k1" have to count as the
    // same submission.
    in.clientGeneratedId = QString::fromStdString(bodyText(body, "client_generated_id")).trimmed().toStdString();
    return in;
}

// The purchase counterpart of saleInput. Lines are priced by unit_cost instead of unit_price, and
// the supplier arrives as a name, whereas a stored purchase refers to it by supplierId.
PurchaseInput purchaseInput(const Json& body)
{
    PurchaseInput in;
    // Passed on untrimmed, unlike clientGeneratedId below.
    in.supplierName = bodyText(body, "supplier_name");
    in.warehouseId = bodyId(body, "warehouse_id");
    in.orderDate = bodyText(body, "order_date");
    in.dueDate = bodyText(body, "due_date");
    in.amountPaid = bodyNumber(body, "amount_paid");
    in.cashAccountId = bodyId(body, "cash_account_id");
    in.notes = bodyText(body, "notes");
    in.items = bodyLines(body, "unit_cost");
    in.clientGeneratedId = QString::fromStdString(bodyText(body, "client_generated_id")).trimmed().toStdString();
    return in;
}

} // namespace

// --- products -------------------------------------------------------------------------------

Json StandinApi::listProducts(ApiContext& c)
{
    const QString search = c.query("search");
    std::vector<Json> rows;
    for (const auto& [id, p] : m_data.products) {
        // The fields are joined with spaces so that one search text can match any of them, without
        // the end of one running straight into the start of the next.
        std::string haystack = p.name + " " + p.sku + " " + p.barcode;
        // A product may have no category, or one that is no longer in the map. Testing both keeps
        // at() from throwing, and such a product is still searched by its other fields.
        if (p.categoryId && m_data.categories.count(*p.categoryId))
            haystack += " " + m_data.categories.at(*p.categoryId).name;
        if (containsFolded(haystack, search))
            rows.push_back(productJson(m_data, p));
    }
    return pageOf(rows, c);
}

Json StandinApi::getProduct(ApiContext& c) { return productJson(m_data, requireProduct(m_data, c.id())); }

// Tries barcode, SKU, serial and product id in that order, and the first hit wins. If one product
// has the barcode "12" and another has the id 12, scanning "12" returns the first with matched_by
// "barcode". Changing the order would change which product an ambiguous code finds.
Json StandinApi::barcodeLookup(ApiContext& c)
{
    const QString code = c.query("code").trimmed();
    if (code.isEmpty())
        refuse("أدخل الكود المراد البحث عنه.");
    const Product* found = nullptr;
    std::string matchedBy;
    for (const auto& [id, p] : m_data.products) {
        // Barcodes must match exactly, including case; SKUs and serials below ignore case.
        if (QString::fromStdString(p.barcode) == code) {
            found = &p;
            matchedBy = "barcode";
            break;
        }
    }
    // The !found test skips this loop after a barcode hit and also ends it at the first SKU match.
    for (auto it = m_data.products.begin(); !found && it != m_data.products.end(); ++it) {
        if (QString::fromStdString(it->second.sku).compare(code, Qt::CaseInsensitive) == 0) {
            found = &it->second;
            matchedBy = "sku";
        }
    }
    for (auto it = m_data.serials.begin(); !found && it != m_data.serials.end(); ++it) {
        if (QString::fromStdString(it->second.code).compare(code, Qt::CaseInsensitive) == 0) {
            // findProduct can return null for a serial whose product is gone. The loop then
            // carries on, and a match by id below can still replace matchedBy.
            found = findProduct(m_data, it->second.productId);
            matchedBy = "serial";
        }
    }
    if (!found) {
        bool ok = false;
        // ok turns false unless the whole code is a decimal number that fits 64 bits, so "A12"
        // never reaches the id lookup.
        const qint64 id = code.toLongLong(&ok);
        if (ok && (found = findProduct(m_data, id)))
            matchedBy = "id";
    }
    if (!found)
        refuse("لم يتم العثور على منتج بهذا الكود.", 404);
    Json out = Json::object();
    out["barcode_code"] = code.toStdString();
    out["matched_by"] = matchedBy;
    out["product"] = productJson(m_data, *found);
    return out;
}

Json StandinApi::productQr(ApiContext& c)
{
    const Product& p = requireProduct(m_data, c.id());
    Json out = Json::object();
    out["product"] = productJson(m_data, p);
    // A product without a SKU is encoded by its id, for example "7". barcodeLookup can resolve
    // either form, since it tries the SKU and, last of all, the id.
    out["value"] = p.sku.empty() ? std::to_string(p.id) : p.sku;
    out["label_settings"] = labelSettings(m_data);
    out["print_url"] = publicOrigin.toStdString() + "/labels/" + std::to_string(p.id) + "?type=qr";
    return out;
}

Json StandinApi::productBarcode(ApiContext& c)
{
    const Product& p = requireProduct(m_data, c.id());
    Json out = Json::object();
    out["product"] = productJson(m_data, p);
    // Labels carry the SKU: the client's offline code lookup matches scanned codes against it.
    out["value"] = p.sku.empty() ? std::to_string(p.id) : p.sku;
    out["label_settings"] = labelSettings(m_data);
    out["print_url"] = publicOrigin.toStdString() + "/labels/" + std::to_string(p.id) + "?type=barcode";
    return out;
}

// Lists the serials of one product. The summary describes all of that product's serials, while the
// rows also obey the search and status filters.
Json StandinApi::listSerials(ApiContext& c)
{
    const Product& p = requireProduct(m_data, c.id());
    const QString search = c.query("search");
    const std::string status = c.query("status").trimmed().toStdString();
    int total = 0, inStock = 0, sold = 0;
    std::vector<Json> rows;
    for (const auto& [id, s] : m_data.serials) {
        if (s.productId != p.id)
            continue;
        // Counted before the filters. With five serials of which two are sold, asking for status
        // "sold" returns two rows but still reports 5 in total, 3 in stock and 2 sold. Every
        // status other than "sold" counts as in stock.
        ++total;
        (s.status == "sold" ? sold : inStock) += 1;
        if (containsFolded(s.code, search) && (status.empty() || s.status == status))
            rows.push_back(serialJson(m_data, s));
    }
    Json extra = Json::object();
    extra["product"] = productJson(m_data, p);
    extra["summary"] = Json{{"total", total}, {"in_stock", inStock}, {"sold", sold}};
    return pageOf(rows, c, extra);
}

Json StandinApi::createSerial(ApiContext& c)
{
    requireAny(c, {"inventory.manage"});
    const Product& p = requireProduct(m_data, c.id());
    Serial s;
    // Checked before nextId is called, so a refused code doesn't use up an id.
    s.code = serialCodeCheck(m_data, c.body, 0);
    s.id = m_data.nextId();
    s.productId = p.id;
    // Taken from the product at this moment; later changes to the product's warehouse are not
    // carried over here.
    s.warehouseId = p.warehouseId;
    s.createdAt = nowStamp();
    m_data.serials[s.id] = s;
    addAudit(m_data, c.user->id, "create", "serial", s.id, Json{{"code", s.code}, {"product", p.name}});
    c.message = "تمت إضافة الرقم التسلسلي.";
    return serialJson(m_data, s);
}

// Changes the code only. The first id in the path is the product and the second the serial.
Json StandinApi::updateSerial(ApiContext& c)
{
    requireAny(c, {"inventory.manage"});
    requireProduct(m_data, c.id(0));
    Serial& s = requireRecord(m_data.serials, c.id(1), "الرقم التسلسلي غير موجود.");
    // A serial that exists under a different product is answered as not found, with the same
    // message as an unknown id.
    if (s.productId != c.id(0))
        refuse("الرقم التسلسلي غير موجود.", 404);
    const std::string code = serialCodeCheck(m_data, c.body, s.id);
    // Must come before the assignment below, since s.code still holds the old value needed for
    // "from".
    addAudit(m_data, c.user->id, "update", "serial", s.id, Json{{"from", s.code}, {"to", code}});
    s.code = code;
    c.message = "تم تعديل الرقم التسلسلي.";
    return serialJson(m_data, s);
}

Json StandinApi::deleteSerial(ApiContext& c)
{
    requireAny(c, {"inventory.manage"});
    requireProduct(m_data, c.id(0));
    Serial& s = requireRecord(m_data.serials, c.id(1), "الرقم التسلسلي غير موجود.");
    if (s.productId != c.id(0))
        refuse("الرقم التسلسلي غير موجود.", 404);
    // A sold serial stays on record, so only unsold ones can be removed.
    if (s.status == "sold")
        refuse("لا يمكن حذف رقم تسلسلي تم بيعه.");
    // s refers to the map entry about to be erased, so the id is copied out first and the audit
    // entry is written while s.code can still be read.
    const Id serialId = s.id;
    addAudit(m_data, c.user->id, "delete", "serial", serialId, Json{{"code", s.code}});
    m_data.serials.erase(serialId);
    c.message = "تم حذف الرقم التسلسلي.";
    return Json();
}

// --- clients and suppliers ------------------------------------------------------------------

Json StandinApi::listClients(ApiContext& c)
{
    const QString search = c.query("search");
    std::vector<Json> rows;
    for (const auto& [id, cl] : m_data.clients) {
        // One text over name, phone and email, so a search for part of a phone number finds the
        // client too.
        if (containsFolded(cl.name + " " + cl.phone + " " + cl.email, search))
            rows.push_back(clientJson(m_data, cl, false));
    }
    return pageOf(rows, c);
}

Json StandinApi::getClient(ApiContext& c)
{
    return clientJson(m_data, requireRecord(m_data.clients, c.id(), "العميل غير موجود."), true);
}

namespace {

// Assigns the fields one by one and may refuse halfway, leaving cl partly changed. Callers
// therefore pass a new record or a copy, never the stored one. Fields are replaced rather than
// merged with what cl held before.
void fillClient(Client& cl, const Json& body)
{
    cl.name = cleanText(body, "name", 200, "الاسم");
    if (cl.name.empty())
        refuse("اسم العميل مطلوب.");
    cl.phone = cleanText(body, "phone", 50, "الهاتف");
    cl.email = cleanText(body, "email", 200, "البريد");
    checkEmail(cl.email);
    cl.address = cleanText(body, "address", 500, "العنوان");
    cl.notes = cleanText(body, "notes", 2000, "الملاحظات");
}

// Works like fillClient, with a contact name added, and leaves the same partly filled record
// behind on refusal.
void fillSupplier(Supplier& s, const Json& body)
{
    s.name = cleanText(body, "name", 200, "الاسم");
    if (s.name.empty())
        refuse("اسم المورد مطلوب.");
    s.contactName = cleanText(body, "contact_name", 200, "المسؤول");
    s.phone = cleanText(body, "phone", 50, "الهاتف");
    s.email = cleanText(body, "email", 200, "البريد");
    checkEmail(s.email);
    s.address = cleanText(body, "address", 500, "العنوان");
    s.notes = cleanText(body, "notes", 2000, "الملاحظات");
}

} // namespace

Json StandinApi::createClient(ApiContext& c)
{
    requireAny(c, {"clients.manage"});
    Client cl;
    // Runs before the id is drawn and the map is touched, so invalid input stores nothing.
    fillClient(cl, c.body);
    cl.id = m_data.nextId();
    cl.createdAt = nowStamp();
    m_data.clients[cl.id] = cl;
    addAudit(m_data, c.user->id, "create", "client", cl.id, Json{{"name", cl.name}});
    c.message = "تمت إضافة العميل.";
    return clientJson(m_data, cl, true);
}

Json StandinApi::updateClient(ApiContext& c)
{
    requireAny(c, {"clients.manage"});
    Client& existing = requireRecord(m_data.clients, c.id(), "العميل غير موجود.");
    // Validation runs on this copy and is written back only when every field has passed, so a
    // refused edit leaves the stored client as it was. The id and creation time survive because
    // fillClient doesn't touch them.
    Client changed = existing;
    fillClient(changed, c.body);
    existing = changed;
    // A sale keeps the client's name as it shows it; follow a rename.
    for (auto& [id, s] : m_data.sales) {
        // Search in listSales and the printed invoice both read this copied name, so without the
        // update they would go on showing the old one.
        if (s.clientId == existing.id)
            s.clientName = existing.name;
    }
    addAudit(m_data, c.user->id, "update", "client", existing.id, Json{{"name", existing.name}});
    c.message = "تم تعديل بيانات العميل.";
    return clientJson(m_data, existing, true);
}

Json StandinApi::listSuppliers(ApiContext& c)
{
    const QString search = c.query("search");
    std::vector<Json> rows;
    for (const auto& [id, s] : m_data.suppliers) {
        if (containsFolded(s.name + " " + s.contactName + " " + s.phone + " " + s.email, search))
            rows.push_back(supplierJson(m_data, s, false));
    }
    return pageOf(rows, c);
}

Json StandinApi::getSupplier(ApiContext& c)
{
    return supplierJson(m_data, requireRecord(m_data.suppliers, c.id(), "المورد غير موجود."), true);
}

Json StandinApi::createSupplier(ApiContext& c)
{
    requireAny(c, {"suppliers.manage"});
    Supplier s;
    fillSupplier(s, c.body);
    s.id = m_data.nextId();
    s.createdAt = nowStamp();
    m_data.suppliers[s.id] = s;
    addAudit(m_data, c.user->id, "create", "supplier", s.id, Json{{"name", s.name}});
    c.message = "تمت إضافة المورد.";
    return supplierJson(m_data, s, true);
}

Json StandinApi::updateSupplier(ApiContext& c)
{
    requireAny(c, {"suppliers.manage"});
    Supplier& existing = requireRecord(m_data.suppliers, c.id(), "المورد غير موجود.");
    // Edits a copy for the same reason as updateClient. No purchases need renaming afterwards:
    // listPurchases and printJson look the supplier's name up through supplierId.
    Supplier changed = existing;
    fillSupplier(changed, c.body);
    existing = changed;
    addAudit(m_data, c.user->id, "update", "supplier", existing.id, Json{{"name", existing.name}});
    c.message = "تم تعديل بيانات المورد.";
    return supplierJson(m_data, existing, true);
}

// --- sales and purchases --------------------------------------------------------------------

Json StandinApi::listSales(ApiContext& c)
{
    requireAny(c, {"sales.view", "sales.manage"});
    const QString search = c.query("search");
    std::vector<Json> rows;
    // Walks the map backwards to put the highest ids, and so the highest invoice numbers, first.
    for (auto it = m_data.sales.rbegin(); it != m_data.sales.rend(); ++it) {
        const Sale& s = it->second;
        // Includes the printed form of the number and the payment status, so "INV-12" can be
        // searched although only the number 12 is stored. It matches as part of the text, so
        // INV-120 is found as well.
        const std::string haystack = s.clientName + " INV-" + std::to_string(s.id) + " " + s.notes + " "
            + paymentStatus(s.amount, s.amountPaid) + " " + s.saleDate;
        if (containsFolded(haystack, search))
            rows.push_back(standin::saleJson(m_data, s));
    }
    return pageOf(rows, c);
}

Json StandinApi::getSale(ApiContext& c)
{
    // sales.edit is accepted here as it is in updateSale, so someone who may edit a sale can also
    // load it. It doesn't open the list.
    requireAny(c, {"sales.view", "sales.manage", "sales.edit"});
    return standin::saleJson(m_data, requireRecord(m_data.sales, c.id(), "فاتورة البيع غير موجودة."));
}

Json StandinApi::salePrint(ApiContext& c)
{
    requireAny(c, {"sales.view", "sales.manage"});
    const Sale& s = requireRecord(m_data.sales, c.id(), "فاتورة البيع غير موجودة.");
    // Being allowed to view sales isn't enough to print them: anyone but an admin is limited to
    // sales recorded under their own user id.
    if (!isAdmin(*c.user) && s.userId != c.user->id)
        refuse("يمكنك طباعة الفواتير التي سجلتها بنفسك فقط.", 403);
    return printJson(m_data, "sale", publicOrigin.toStdString(), s.id);
}

Json StandinApi::createSale(ApiContext& c)
{
    requireAny(c, {"sales.create"});
    const SaleInput in = saleInput(c.body);
    // Makes a resend harmless. If a sale with the same client-generated key exists, it is returned
    // as stored, the new body is ignored and no audit entry is added. This has to happen before
    // saveSale, or a retry would create a second invoice. Without a key, every request creates a
    // new sale.
    if (!in.clientGeneratedId.empty()) {
        for (const auto& [id, s] : m_data.sales) {
            if (s.clientGeneratedId == in.clientGeneratedId) {
                c.message = "تم استلام هذه الفاتورة من قبل.";
                return standin::saleJson(m_data, s);
            }
        }
    }
    const Id id = saveSale(m_data, in, c.user->id);
    // The amount is read back from the stored sale rather than from the request.
    addAudit(m_data, c.user->id, "create", "sale", id, Json{{"amount", m_data.sales[id].amount}});
    c.message = "تم حفظ فاتورة البيع.";
    return standin::saleJson(m_data, m_data.sales[id]);
}

Json StandinApi::updateSale(ApiContext& c)
{
    requireAny(c, {"sales.edit", "sales.manage"});
    const Sale& s = requireRecord(m_data.sales, c.id(), "فاتورة البيع غير موجودة.");
    // Passing the existing id makes this an edit rather than a new sale. s is not used after the
    // call, as saveSale works on m_data; the result is fetched again by the returned id.
    const Id id = saveSale(m_data, saleInput(c.body), c.user->id, s.id);
    addAudit(m_data, c.user->id, "update", "sale", id, Json{{"amount", m_data.sales[id].amount}});
    c.message = "تم تعديل فاتورة البيع.";
    return standin::saleJson(m_data, m_data.sales[id]);
}

Json StandinApi::listPurchases(ApiContext& c)
{
    requireAny(c, {"purchases.view", "purchases.manage"});
    const QString search = c.query("search");
    std::vector<Json> rows;
    for (auto it = m_data.purchases.rbegin(); it != m_data.purchases.rend(); ++it) {
        const Purchase& p = it->second;
        // Built like the sales search text, so "PO-12", a date or a payment status can be
        // searched.
        std::string haystack = "PO-" + std::to_string(p.id) + " " + p.notes + " " + p.orderDate + " "
            + paymentStatus(p.totalAmount, p.amountPaid);
        // The purchase holds only the supplier's id, so the name is looked up here. If the
        // supplier is missing, the purchase can still be found by its other fields.
        if (auto s = m_data.suppliers.find(p.supplierId); s != m_data.suppliers.end())
            haystack += " " + s->second.name;
        if (containsFolded(haystack, search))
            rows.push_back(standin::purchaseJson(m_data, p));
    }
    return pageOf(rows, c);
}

Json StandinApi::getPurchase(ApiContext& c)
{
    requireAny(c, {"purchases.view", "purchases.manage"});
    return standin::purchaseJson(m_data, requireRecord(m_data.purchases, c.id(), "فاتورة الشراء غير موجودة."));
}

Json StandinApi::purchasePrint(ApiContext& c)
{
    requireAny(c, {"purchases.view", "purchases.manage"});
    const Purchase& p = requireRecord(m_data.purchases, c.id(), "فاتورة الشراء غير موجودة.");
    // The same ownership rule as in salePrint: only an admin can print a purchase recorded by
    // someone else.
    if (!isAdmin(*c.user) && p.userId != c.user->id)
        refuse("يمكنك طباعة الفواتير التي سجلتها بنفسك فقط.", 403);
    return printJson(m_data, "purchase", publicOrigin.toStdString(), p.id);
}

Json StandinApi::createPurchase(ApiContext& c)
{
    requireAny(c, {"purchases.create"});
    const PurchaseInput in = purchaseInput(c.body);
    // Same resend handling as createSale, but keys are compared with purchases only, so a sale and
    // a purchase may share one.
    if (!in.clientGeneratedId.empty()) {
        for (const auto& [id, p] : m_data.purchases) {
            if (p.clientGeneratedId == in.clientGeneratedId) {
                c.message = "تم استلام هذه الفاتورة من قبل.";
                return standin::purchaseJson(m_data, p);
            }
        }
    }
    const Id id = savePurchase(m_data, in, c.user->id);
    addAudit(m_data, c.user->id, "create", "purchase", id, Json{{"total_amount", m_data.purchases[id].totalAmount}});
    c.message = "تم حفظ فاتورة الشراء.";
    return standin::purchaseJson(m_data, m_data.purchases[id]);
}

Json StandinApi::updatePurchase(ApiContext& c)
{
    requireAny(c, {"purchases.manage"});
    const Purchase& p = requireRecord(m_data.purchases, c.id(), "فاتورة الشراء غير موجودة.");
    // The existing id selects the edit path, as in updateSale. The client-generated key isn't
    // compared with other purchases here, because that check belongs to creation.
    const Id id = savePurchase(m_data, purchaseInput(c.body), c.user->id, p.id);
    addAudit(m_data, c.user->id, "update", "purchase", id, Json{{"total_amount", m_data.purchases[id].totalAmount}});
    c.message = "تم تعديل فاتورة الشراء.";
    return standin::purchaseJson(m_data, m_data.purchases[id]);
}

} // namespace kavo::standin
