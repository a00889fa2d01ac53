/*
 * Hashes and checks user passwords, formats dates as local-time text, and builds a complete sample
 * company in memory. The seeding function fills one data object in dependency order: users,
 * categories and warehouses first, then products and parties, then cash accounts, and last the
 * purchases, sales, expenses and payments that refer to them by id. Ledger functions record the
 * money and invoice entries, while plain rows are written straight into the containers. Dates are
 * counted back from the current day, so the sample looks recent whenever it is built.
 */
#include "standin_data.h"

#include "standin_ledger.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

namespace kavo::standin {

// Feeds the salt bytes first and then the UTF-8 form of the password into one SHA-256 run, giving
// 32 raw bytes, not hex text. Setting and checking a password both come through here, so a change
// of order, encoding or algorithm makes hashes that were stored earlier stop matching.
QByteArray hashPassword(const QByteArray& salt, const QString& password)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(salt);
    h.addData(password.toUtf8());
    return h.result();
}

QByteArray newSalt()
{
    // Skipping the zero fill is fine because the generate call below overwrites all 16 bytes.
    QByteArray salt(16, Qt::Uninitialized);
    // The generator writes whole 32-bit words between two pointers, so 16 bytes are filled as
    // exactly four words. A new salt length has to stay a multiple of four, or the end pointer no
    // longer falls on a word boundary.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salt.data()),
                                         reinterpret_cast<quint32*>(salt.data() + salt.size()));
    return salt;
}

// Replaces salt and hash together. The salt has to be assigned first, because the hash is computed
// from the value stored in the user. A new salt is drawn on each call, so setting the same
// password again gives a different hash.
void setPassword(User& user, const QString& password)
{
    user.salt = newSalt();
    user.passwordHash = hashPassword(user.salt, password);
}

// Repeats the hash with the user's stored salt and compares the result with the stored hash. A
// user whose hash was never set has 0 bytes against 32, so the length test rejects any password,
// and it also keeps the loop from reading past the shorter array.
bool checkPassword(const User& user, const QString& password)
{
    const QByteArray candidate = hashPassword(user.salt, password);
    // Compare every byte so the time taken does not tell how much matched.
    if (candidate.size() != user.passwordHash.size())
        return false;
    // Collects the differing bits of all byte pairs. For example 0x41 against 0x43 leaves 0x02,
    // and since later bytes are merged with OR, no later match can clear it. Zero at the end
    // therefore means that all bytes were equal.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < candidate.size(); ++i)
        diff |= static_cast<unsigned char>(candidate[i] ^ user.passwordHash[i]);
    return diff == 0;
}

// Gives the local date as yyyy-MM-dd, a form in which plain text comparison follows calendar
// order.
std::string today() { return QDate::currentDate().toString(Qt::ISODate).toStdString(); }

// A negative count gives a date in the future: daysAgo(-10) is ten days from now. The due dates of
// the seeded purchases rely on this.
std::string daysAgo(int days) { return QDate::currentDate().addDays(-days).toString(Qt::ISODate).toStdString(); }

// Uses local time and the same pattern as stampDaysAgo, so real and seeded stamps can be compared
// as text. Change both patterns together.
std::string nowStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// Takes the earlier of the requested moment and the current one. With days 0, hour 15 and the
// clock at 10:20, the result is 10:20 today; from one day back onwards the requested time is used
// as it is. The result of std::min has to be copied into a value, since it refers to temporaries
// that end with the statement.
std::string stampDaysAgo(int days, int hour, int minute)
{
    // Seeded times of today never lie in the future.
    const QDateTime t = std::min(QDateTime(QDate::currentDate().addDays(-days), QTime(hour, minute)),
                                 QDateTime::currentDateTime());
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// Builds a new object on each call, so a caller may change its copy freely. The seeding code reads
// company_name, company_phone and company_address back as strings, so those keys must stay present
// and keep that type.
Json defaultPrintingSettings()
{
    Json p = Json::object();
    p["company_name"] = "شركة كافو التجريبية";
    // Kept as text because a number would lose the leading zero.
    p["company_phone"] = "0225551234";
    p["company_address"] = "القاهرة - شارع التحرير 15";
    p["print_show_company_name"] = true;
    p["print_show_company_phone"] = true;
    p["print_show_company_address"] = true;
    p["print_show_thanks"] = true;
    p["print_logo_url"] = "";
    p["print_default_mode"] = "a4";
    p["print_copies"] = 1;
    p["print_page_margin_mm"] = 10;
    p["print_thermal_width_mm"] = 80;
    p["print_autoprint"] = false;
    p["label_show_company_name"] = true;
    p["label_show_product_name"] = true;
    p["label_show_sku"] = true;
    p["label_show_price"] = true;
    p["label_price_prefix"] = "السعر:";
    p["label_currency"] = "ج.م";
    p["label_default_w_mm"] = 40;
    p["label_default_h_mm"] = 30;
    p["label_default_barcode_h_mm"] = 20;
    p["label_default_copies"] = 1;
    return p;
}

namespace {

// EAN-13 with a correct check digit, so scanners and label printers accept the demo codes.
std::string ean13(const std::string& twelve)
{
    // Digits at even positions weigh 1 and those at odd positions weigh 3, counted from zero at
    // the left. The input must hold exactly twelve digits: a shorter one would be read past its
    // end, and a longer one would be returned with too many characters.
    int sum = 0;
    for (size_t i = 0; i < 12; ++i)
        sum += (twelve[i] - '0') * (i % 2 ? 3 : 1);
    // The check digit lifts the sum to the next multiple of ten. For 622100000002 the sum is 23,
    // so the digit is 7. For 622100000001 the sum is 20 and 10 - 0 gives 10, which the outer
    // remainder turns into 0 so that a single character is added.
    return twelve + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The table below fills this struct by position, so adding or moving a field means changing all
// rows in step.
struct ProductSeed {
    const char* name;
    const char* sku;
    double price, cost, quantity;
    double lowStock; // below 0: none
    int category;    // index into the categories, -1: none
    int warehouse;   // index into the warehouses, -1: none
    int serials;     // serial numbers in stock
};

// Row order matters: purchases, sales, serials and an audit entry pick products by zero-based
// position. Add new rows at the end, since one inserted in the middle would silently shift those
// references to other products. The last row shows the -1 markers, with no threshold, category or
// warehouse.
const ProductSeed kProducts[] = {
    {"هاتف سامسونج جالاكسي A54", "PH-SAM-A54", 12500, 10800, 12, 3, 0, 0, 6},
    {"هاتف شاومي ريدمي نوت 13", "PH-XIA-N13", 8900, 7600, 15, 3, 0, 0, 5},
    {"لابتوب لينوفو آيديا باد 3", "LP-LEN-IP3", 24500, 21000, 6, 2, 0, 0, 4},
    {"لابتوب ديل إنسبيرون 15", "LP-DEL-I15", 28900, 25000, 4, 2, 0, 0, 0},
    {"شاشة إل جي 24 بوصة", "MN-LG-24", 5400, 4500, 9, 2, 0, 0, 0},
    {"طابعة إتش بي ليزر 107a", "PR-HP-107A", 6200, 5300, 5, 2, 0, 1, 3},
    {"سماعة بلوتوث جي بي إل", "AC-JBL-T510", 1450, 1100, 25, 5, 3, 0, 0},
    {"شاحن سريع 25 وات", "AC-CHG-25W", 350, 220, 60, 10, 3, 0, 0},
    {"كابل USB-C طول متر", "AC-CBL-C1", 120, 60, 150, 20, 3, 0, 0},
    {"باور بانك 10000 مللي أمبير", "AC-PB-10K", 650, 480, 30, 5, 3, 0, 0},
    {"ماوس لاسلكي لوجيتك", "AC-LOG-M185", 390, 280, 40, 8, 3, 0, 0},
    {"لوحة مفاتيح عربي/إنجليزي", "AC-KB-AR", 420, 300, 35, 8, 3, 0, 0},
    {"راوتر تي بي لينك", "NW-TPL-840", 980, 780, 12, 3, 0, 0, 0},
    {"فلاشة 64 جيجا", "ST-USB-64", 260, 180, 80, 15, 0, 0, 0},
    {"هارد خارجي 1 تيرا", "ST-HDD-1T", 2350, 1950, 10, 2, 0, 0, 3},
    {"ورق تصوير A4 (رزمة)", "OF-PAP-A4", 185, 150, 200, 30, 1, 1, 0},
    {"أقلام جاف أزرق (علبة 12)", "OF-PEN-B12", 75, 50, 90, 15, 1, 1, 0},
    {"دباسة مكتبية", "OF-STP-01", 95, 60, 3, 5, 1, 1, 0},
    {"ملفات بلاستيك (10 قطع)", "OF-FLD-10", 110, 70, 45, 10, 1, 1, 0},
    {"آلة حاسبة كاسيو", "OF-CAS-82", 540, 420, 0, 3, 1, 1, 0},
    {"غلاية كهربائية 1.7 لتر", "HA-KTL-17", 890, 700, 14, 3, 2, 1, 0},
    {"مكواة بخار فيليبس", "HA-PHI-IR", 1350, 1100, 8, 2, 2, 1, 0},
    {"خلاط توشيبا", "HA-TOS-BL", 1750, 1420, 6, 2, 2, 1, 0},
    {"مروحة مكتب 16 بوصة", "HA-FAN-16", 1150, 900, 2, 3, 2, 1, 0},
    {"ميكروويف شارب", "HA-SHP-MW", 4200, 3600, 5, 1, 2, 1, 2},
    {"جراب هاتف سيليكون", "AC-CASE-SIL", 95, 40, 120, 20, 3, 0, 0},
    {"واقي شاشة زجاجي", "AC-GLS-01", 80, 30, 200, 30, 3, 0, 0},
    {"حامل هاتف للسيارة", "AC-CAR-HLD", 220, 140, 30, 5, 3, 0, 0},
    {"ساعة ذكية هواوي فيت 3", "WT-HUA-FIT3", 4300, 3700, 7, 2, 0, 0, 3},
    {"كاميرا مراقبة واي فاي 360", "CM-WIFI-360", 1650, 1300, 10, 2, 0, 0, 0},
    {"بطاقة شحن 100", "GC-100", 100, 95, 50, -1, -1, -1, 0},
};

// The price is passed in and not looked up from the product, because purchases below use the cost
// price and sales use the unit price.
LineInput line(Id productId, double quantity, double price) { return LineInput{productId, quantity, price}; }

} // namespace

// Returns a self-contained data set by value. Rows are created before anything that refers to
// them, so the order of the blocks has to be kept. Ids come from the data object's own counter and
// are held in local variables, never written as fixed numbers.
StandinData seedDemoCompany(const DemoLogins& logins)
{
    StandinData d;
    d.companyCode = logins.companyCode.toStdString();
    // Loaded before the company fields, which are copied from it so that the printed header and
    // the company record start out the same.
    d.printing = defaultPrintingSettings();
    d.companyName = d.printing["company_name"].get<std::string>();
    d.companyPhone = d.printing["company_phone"].get<std::string>();
    d.companyAddress = d.printing["company_address"].get<std::string>();

    User admin;
    admin.id = d.nextId();
    admin.username = logins.adminUser.toStdString();
    admin.fullName = "مدير النظام";
    admin.role = "admin";
    admin.createdAt = stampDaysAgo(400, 9, 0);
    // Must run before the user is stored, because the map receives a copy and later changes to the
    // local variable would not reach it. The data set gets the salt and hash, not the password
    // itself.
    setPassword(admin, logins.adminPassword);
    d.users[admin.id] = admin;

    User sales;
    sales.id = d.nextId();
    sales.username = logins.salesUser.toStdString();
    sales.fullName = "أحمد مندوب المبيعات";
    sales.role = "sales";
    // The sales user is given an explicit list, while the admin above is set up with a role and no
    // list.
    sales.permissions = {"sales.view", "sales.create", "sales.edit", "clients.manage", "inventory.manage",
                         "expenses.create"};
    sales.createdAt = stampDaysAgo(200, 10, 30);
    setPassword(sales, logins.salesPassword);
    d.users[sales.id] = sales;

    // Ids are kept in creation order so that the small indexes in the product table can be turned
    // into real ids. Category index 3, for example, is the fourth name in the list below, so
    // reordering the names would move products to other categories.
    std::vector<Id> categoryIds, warehouseIds;
    for (const char* name : {"إلكترونيات", "مستلزمات مكتبية", "أجهزة منزلية", "إكسسوارات"}) {
        NamedRow c{d.nextId(), name};
        d.categories[c.id] = c;
        categoryIds.push_back(c.id);
    }
    for (const char* name : {"المخزن الرئيسي", "مخزن فرع المعادي"}) {
        NamedRow w{d.nextId(), name};
        d.warehouses[w.id] = w;
        warehouseIds.push_back(w.id);
    }

    std::vector<Id> productIds;
    int barcodeSeq = 1;
    for (const ProductSeed& s : kProducts) {
        Product p;
        p.id = d.nextId();
        p.name = s.name;
        p.sku = s.sku;
        char twelve[32];
        // Six fixed digits plus a counter padded to six make the twelve that ean13 needs. Counter
        // 1 gives 622100000001, which becomes the barcode 6221000000010. The padding holds up to
        // 999999; a seventh digit would break the length.
        std::snprintf(twelve, sizeof twelve, "622100%06d", barcodeSeq++);
        p.barcode = ean13(twelve);
        p.unitPrice = s.price;
        p.costPrice = s.cost;
        p.quantity = s.quantity;
        // Zero counts as a real threshold, so the test lets it through and skips negative values
        // alone.
        if (s.lowStock >= 0)
            p.lowStockThreshold = s.lowStock;
        if (s.category >= 0)
            p.categoryId = categoryIds[s.category];
        if (s.warehouse >= 0)
            p.warehouseId = warehouseIds[s.warehouse];
        p.createdAt = stampDaysAgo(120, 11, 0);
        d.products[p.id] = p;
        productIds.push_back(p.id);
        // Serials are numbered from 10001 within each product, and the SKU in front keeps them
        // distinct between products: the first phone gets PH-SAM-A54-SN10001 to
        // PH-SAM-A54-SN10006. They may cover just part of the stock, as here with 6 serials for a
        // quantity of 12.
        for (int i = 0; i < s.serials; ++i) {
            Serial sn;
            sn.id = d.nextId();
            sn.productId = p.id;
            sn.code = std::string(s.sku) + "-SN" + std::to_string(10001 + i);
            sn.warehouseId = p.warehouseId;
            // The loop index serves as the minute, which spaces the stamps one minute apart. It
            // has to stay below 60 to form a valid time.
            sn.createdAt = stampDaysAgo(90, 12, i);
            d.serials[sn.id] = sn;
        }
    }
    // Turns a row position in kProducts into the product's id. There is no range check, so an
    // index must be below the number of rows.
    const auto P = [&](int index) { return productIds[static_cast<size_t>(index)]; };

    struct PartySeed {
        const char *name, *phone, *email, *address, *notes;
    };
    // Sales refer to these clients by position. The last one is left without a sale on purpose of
    // its name, which says it has no invoices.
    const PartySeed clientSeeds[] = {
        {"شركة النور للتجارة", "01001234567", "info@alnour.example", "القاهرة - مدينة نصر", "عميل جملة، يسدد آخر الشهر"},
        {"محمد أحمد علي", "01112345678", "m.ahmed@example.com", "الجيزة - الدقي", ""},
        {"مؤسسة الريادة", "01223456789", "sales@riyada.example", "الإسكندرية - سموحة", "يفضل التواصل صباحًا"},
        {"سارة محمود", "01098765432", "", "القاهرة - المعادي", ""},
        {"مكتبة المعرفة", "0233445566", "maarifa@example.com", "طنطا - شارع البحر", "مستلزمات مكتبية شهريًا"},
        {"أحمد حسن", "01555123456", "", "", ""},
        {"شركة الأمل للمقاولات", "01277788899", "contact@alamal.example", "القاهرة الجديدة - التجمع الخامس", ""},
        {"عميل جديد بدون فواتير", "01000000001", "", "", ""},
    };
    std::vector<Id> clientIds;
    for (const PartySeed& s : clientSeeds) {
        Client c{d.nextId(), s.name, s.phone, s.email, s.address, s.notes, stampDaysAgo(150, 10, 0)};
        d.clients[c.id] = c;
        clientIds.push_back(c.id);
    }
    struct SupplierSeed {
        const char *name, *contact, *phone, *email, *address, *notes;
    };
    // Purchases below give the supplier as text, not as an id, so a name changed here has to be
    // changed there as well. The last supplier has no purchase.
    const SupplierSeed supplierSeeds[] = {
        {"شركة التقنية الحديثة", "خالد يوسف", "0227778899", "orders@modern-tech.example", "القاهرة - العباسية", "مورد الهواتف واللابتوب"},
        {"مؤسسة المستلزمات المكتبية", "منى سعيد", "0235556677", "", "الجيزة - فيصل", ""},
        {"الشركة المصرية للأجهزة المنزلية", "عمرو إبراهيم", "0244433221", "info@egy-home.example", "العاشر من رمضان", ""},
        {"موزع الإكسسوارات المتحد", "حسام كمال", "01011122233", "", "القاهرة - وسط البلد", "توريد أسبوعي"},
        {"مورد جديد", "", "", "", "", ""},
    };
    for (const SupplierSeed& s : supplierSeeds) {
        Supplier sp{d.nextId(), s.name, s.contact, s.phone, s.email, s.address, s.notes, stampDaysAgo(150, 9, 0)};
        d.suppliers[sp.id] = sp;
    }

    // Returns the new id so that later entries can name the account. An account may have no
    // manager, as the bank account shows. The creation date of 365 days ago lies before all seeded
    // money movements, the oldest of which is 60 days back.
    const auto account = [&](const char* name, std::optional<Id> manager, double opening) {
        CashAccount a;
        a.id = d.nextId();
        a.name = name;
        a.managerId = manager;
        a.openingBalance = opening;
        a.createdAt = stampDaysAgo(365, 9, 0);
        a.updatedAt = a.createdAt;
        d.cashAccounts[a.id] = a;
        return a.id;
    };
    const Id mainBox = account("الخزنة الرئيسية", admin.id, 50000);
    const Id salesBox = account("صندوق المبيعات", sales.id, 5000);
    const Id bank = account("حساب البنك الأهلي", std::nullopt, 120000);

    recordCashTransaction(d, mainBox, "deposit", 15000, "إيداع رأس مال إضافي", admin.id, {}, stampDaysAgo(40, 10, 0));
    // The source account comes first and the target second; swapping them would reverse the
    // transfer.
    recordTransfer(d, bank, mainBox, 10000, "تغذية الخزنة من البنك", admin.id, {}, stampDaysAgo(35, 11, 0));
    recordTransfer(d, mainBox, salesBox, 2000, "", admin.id, {}, stampDaysAgo(12, 9, 15));
    recordCashTransaction(d, mainBox, "withdraw", 500, "مصروفات نثرية", admin.id, {}, stampDaysAgo(6, 13, 0));

    const auto purchase = [&](const char* supplier, Id warehouse, int ago, double paid, Id acc,
                              std::vector<LineInput> items, const char* notes) {
        PurchaseInput in;
        in.supplierName = supplier;
        in.warehouseId = warehouse;
        in.orderDate = daysAgo(ago);
        // Payment falls due 30 days after the order. An order 45 days old was due 15 days ago,
        // while one 20 days old gives daysAgo(-10), ten days ahead.
        in.dueDate = daysAgo(ago - 30);
        in.amountPaid = paid;
        in.cashAccountId = acc;
        in.notes = notes;
        in.items = std::move(items);
        const Id id = savePurchase(d, in, admin.id, 0, stampDaysAgo(ago, 12, 0));
        // Has to follow the save, because the total is read from the stored purchase. The same day
        // and hour are used for both, so the audit entry lines up with the invoice.
        addAudit(d, admin.id, "create", "purchase", id, Json{{"total_amount", d.purchases[id].totalAmount}},
                 stampDaysAgo(ago, 12, 0));
    };
    // Paid in full: 5 x 10800 + 5 x 7600 = 92000. The later purchases are paid in part or not at
    // all, for example 5000 of 9500 in the next one, so the sample also contains open supplier
    // balances.
    purchase("شركة التقنية الحديثة", warehouseIds[0], 45, 54000 + 38000, bank,
             {line(P(0), 5, 10800), line(P(1), 5, 7600)}, "توريد هواتف");
    purchase("مؤسسة المستلزمات المكتبية", warehouseIds[1], 20, 5000, mainBox,
             {line(P(15), 50, 150), line(P(16), 40, 50)}, "");
    purchase("الشركة المصرية للأجهزة المنزلية", warehouseIds[1], 8, 0, 0,
             {line(P(20), 6, 700), line(P(22), 3, 1420)}, "الدفع خلال شهر");
    purchase("موزع الإكسسوارات المتحد", warehouseIds[0], 2, 3000, mainBox,
             {line(P(25), 50, 40), line(P(26), 60, 30), line(P(8), 30, 60)}, "");

    // Saves the invoice first and then logs the amount found in the stored sale. The id is
    // returned because the serials below must point to the first sale.
    const auto sale = [&](Id client, const char* walkInName, Id user, int ago, int hour, double paid, Id acc,
                          std::vector<LineInput> items, const char* notes) {
        SaleInput in;
        in.clientId = client;
        in.clientName = walkInName;
        in.amountPaid = paid;
        in.saleDate = daysAgo(ago);
        in.cashAccountId = acc;
        in.notes = notes;
        in.items = std::move(items);
        const Id id = saveSale(d, in, user, 0, stampDaysAgo(ago, hour, 10));
        addAudit(d, user, "create", "sale", id, Json{{"amount", d.sales[id].amount}}, stampDaysAgo(ago, hour, 10));
        return id;
    };
    const Id firstSale = sale(clientIds[0], "", admin.id, 38, 11, 25000 + 8900, bank,
                              {line(P(0), 2, 12500), line(P(1), 1, 8900)}, "تسليم بالمقر");
    sale(clientIds[1], "", sales.id, 25, 14, 1450, salesBox, {line(P(6), 1, 1450)}, "");
    // The lines come to 24500 + 2 x 390 = 25280, so 15280 stays open after the 10000 paid, which
    // is what the note about two instalments refers to.
    sale(clientIds[2], "", admin.id, 15, 10, 10000, mainBox, {line(P(2), 1, 24500), line(P(10), 2, 390)},
         "الباقي على دفعتين");
    sale(clientIds[4], "", sales.id, 9, 12, 0, 0, {line(P(15), 20, 185), line(P(16), 10, 75)}, "آجل لنهاية الشهر");
    // A cash sale without a client record: the client id is 0 and the amount paid equals the line
    // total, 350 + 120 = 470.
    sale(0, "", sales.id, 4, 17, 470, salesBox, {line(P(7), 1, 350), line(P(8), 1, 120)}, "بيع نقدي");
    sale(clientIds[3], "", sales.id, 2, 13, 500, salesBox, {line(P(21), 1, 1350)}, "");
    sale(clientIds[6], "", admin.id, 1, 16, 0, 0, {line(P(4), 2, 5400), line(P(12), 1, 980)}, "");
    sale(clientIds[5], "", sales.id, 0, 10, 4300, salesBox, {line(P(28), 1, 4300)}, "");

    // Serials sold with the first sale of phones.
    int soldMarked = 0;
    for (auto& [id, sn] : d.serials) {
        // The limit of 2 matches the quantity of this product in the first sale, so change both
        // together. Of its six serials, four keep their initial status.
        if (sn.productId == P(0) && soldMarked < 2) {
            sn.status = "sold";
            sn.saleId = firstSale;
            // Copied from the sale so that both carry the same time.
            sn.soldAt = d.sales[firstSale].createdAt;
            ++soldMarked;
        }
    }

    // The amount is logged as passed in, unlike purchases and sales, whose totals are read back
    // after saving. Some calls pass 0 in place of a cash account.
    const auto expense = [&](const char* title, const char* description, double amount, int ago, const char* priority,
                             Id acc, Id user) {
        ExpenseInput in;
        in.title = title;
        in.description = description;
        in.amount = amount;
        in.expenseDate = daysAgo(ago);
        in.priority = priority;
        in.cashAccountId = acc;
        const Id id = saveExpense(d, in, user, 0, stampDaysAgo(ago, 15, 0));
        addAudit(d, user, "create", "expense", id, Json{{"amount", amount}}, stampDaysAgo(ago, 15, 0));
    };
    expense("إيجار المحل", "إيجار الشهر الحالي", 8000, 10, "critical", bank, admin.id);
    expense("فاتورة الكهرباء", "", 1200, 7, "important", mainBox, admin.id);
    expense("اشتراك الإنترنت", "باقة 100 ميجا", 450, 5, "important", 0, admin.id);
    expense("ضيافة وقهوة", "", 250, 3, "optional", salesBox, sales.id);
    expense("صيانة التكييف", "صيانة دورية", 900, 1, "critical", mainBox, admin.id);
    expense("أدوات نظافة", "", 180, 0, "optional", 0, sales.id);

    const auto employee = [&](const char* name, const char* phone, const char* job, double salary, int payDay,
                              int hiredAgo, const char* status, const char* notes) {
        Employee e;
        e.id = d.nextId();
        e.name = name;
        e.phone = phone;
        e.jobTitle = job;
        e.salary = salary;
        e.payDay = payDay;
        e.hireDate = daysAgo(hiredAgo);
        // The first salary applies from the day of hiring.
        e.salaryEffectiveDate = e.hireDate;
        e.status = status;
        e.notes = notes;
        e.createdAt = stampDaysAgo(hiredAgo, 9, 0);
        d.employees[e.id] = e;
        return e.id;
    };
    const Id e1 = employee("محمود عبد الله", "01012312312", "كاشير", 6000, 1, 100, "active", "");
    const Id e2 = employee("هبة سمير", "01123123123", "محاسبة", 8500, 25, 160, "active", "تعمل من الفرع");
    const Id e3 = employee("ياسر فتحي", "01234234234", "مندوب مبيعات", 5000, 10, 75, "active", "");
    employee("كريم عادل", "01545454545", "أمين مخزن", 4500, 5, 300, "inactive", "انتهى العقد");

    // Amounts are positive for all kinds of entry, including withdrawals and deductions, so the
    // type text alone tells them apart. The admin is recorded as the user for all of them.
    const auto pay = [&](Id emp, double amount, int ago, const char* type, Id acc, const char* reference) {
        PaymentInput in;
        in.amount = amount;
        in.paymentDate = daysAgo(ago);
        in.type = type;
        in.reference = reference;
        in.cashAccountId = acc;
        recordEmployeePayment(d, emp, in, admin.id, stampDaysAgo(ago, 14, 0));
    };
    pay(e1, 6000, 60, "salary", bank, "راتب");
    pay(e1, 6000, 30, "salary", bank, "راتب");
    pay(e1, 1000, 12, "withdrawal", mainBox, "سلفة");
    pay(e2, 8500, 50, "salary", bank, "");
    pay(e2, 8500, 20, "salary", bank, "");
    pay(e2, 750, 20, "bonus", mainBox, "حافز تحصيل");
    pay(e3, 5000, 25, "salary", bank, "");
    pay(e3, 300, 25, "deduction", 0, "تأخير");
    pay(e3, 650, 5, "commission", salesBox, "عمولة مبيعات");
    raiseSalary(d, e2, 500, daysAgo(30));

    // Messages are added in the order of the conversation, with rising times, so keep both in step
    // when adding one.
    const auto chat = [&](Id user, const char* text, int ago, int hour, int minute) {
        ChatMessage m{d.nextId(), user, text, stampDaysAgo(ago, hour, minute)};
        d.chat[m.id] = m;
    };
    chat(admin.id, "صباح الخير يا فريق، تم تحديث أسعار الإكسسوارات.", 3, 9, 5);
    chat(sales.id, "تمام، هل وصلت شحنة الغلايات؟", 3, 9, 20);
    chat(admin.id, "وصلت أمس وتم تسجيلها في مخزن المعادي.", 3, 9, 32);
    chat(sales.id, "عميل يسأل عن لابتوب ديل، المتاح كام؟", 1, 12, 0);
    // The answer of four units in the main warehouse matches the seeded quantity and warehouse of
    // the Dell laptop, so adjust it if that row changes.
    chat(admin.id, "أربعة أجهزة متاحة في المخزن الرئيسي.", 1, 12, 10);

    // These entries cover different shapes of detail: an object, an array and a bare string, with
    // the user or the record id missing in some. Code that shows the log has to cope with each.
    // They are also added out of time order, so insertion order does not equal date order.
    addAudit(d, admin.id, "login", "auth", std::nullopt, Json{{"device", "Zentrel KAVO"}}, stampDaysAgo(1, 8, 55));
    addAudit(d, sales.id, "login", "auth", std::nullopt, Json::array({"Zentrel KAVO", "الفرع"}), stampDaysAgo(0, 9, 1));
    // The new value 3 agrees with the quantity in row 17 of the product table.
    addAudit(d, admin.id, "update", "product", P(17), Json{{"field", "quantity"}, {"from", 8}, {"to", 3}},
             stampDaysAgo(4, 16, 0));
    addAudit(d, std::nullopt, "delete", "client", std::nullopt, Json("تنظيف بيانات تلقائي"), stampDaysAgo(20, 3, 0));
    return d;
}

} // namespace kavo::standin
