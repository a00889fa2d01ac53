/*
 * Checks how sales, purchases and printable invoices are read from JSON, including the lines they
 * contain. Each record is turned into name=value lines by a describe overload and compared with
 * the lines of a test row; sales, purchases and prints share one function for their items. The
 * readers are kept in a table by name and serve two tests: one reads the rows, the other expects
 * input that is not an object to be refused. Four of the readers take part in the second test
 * alone, as the rows cover their types inside a print.
 */
#include "record_fields.h"
#include "shared/models/invoice_records.h"

#include <QMap>
#include <QTest>

using namespace recordtest;

namespace {

// There is one price line, unit_price, whichever of the two JSON keys supplied it. The item's own
// id has no line, but a row below expects text there to be refused.
void describe(Fields& f, const InvoiceItemEntity& i)
{
    f.add(QStringLiteral("product_id"), i.productId);
    f.add(QStringLiteral("product_name"), i.productName);
    f.add(QStringLiteral("sku"), i.sku);
    f.add(QStringLiteral("description"), i.description);
    f.add(QStringLiteral("quantity"), i.quantity);
    f.add(QStringLiteral("unit_price"), i.unitPrice);
    f.add(QStringLiteral("line_total"), i.lineTotal);
}

// Gives the item overload a name of its own. describe is overloaded, so its bare name would not
// tell list() which function to take.
void describeItem(Fields& f, const InvoiceItemEntity& i) { describe(f, i); }

// items_count and items.count are different things: the first is a value of the record, the second
// is the length of the list that was read. One dot or underscore decides which of them a row
// tests.
void describe(Fields& f, const SaleEntity& s)
{
    f.add(QStringLiteral("id"), s.id);
    f.add(QStringLiteral("client.id"), s.clientId);
    f.add(QStringLiteral("client.name"), s.clientName);
    f.add(QStringLiteral("user.id"), s.userId);
    f.add(QStringLiteral("user.name"), s.userName);
    f.add(QStringLiteral("cash_account_id"), s.cashAccountId);
    f.add(QStringLiteral("amount"), s.amount);
    f.add(QStringLiteral("amount_paid"), s.amountPaid);
    f.add(QStringLiteral("sale_date"), s.saleDate);
    f.add(QStringLiteral("status"), s.status);
    f.add(QStringLiteral("notes"), s.notes);
    f.add(QStringLiteral("items_count"), s.itemsCount);
    f.list(QStringLiteral("items"), s.items, describeItem);
}

// The supplier's id and the cash transaction id give no line, though both must be numbers for the
// purchase to be read. The items go through the same function as a sale's items.
void describe(Fields& f, const PurchaseEntity& p)
{
    f.add(QStringLiteral("id"), p.id);
    f.add(QStringLiteral("order_number"), p.orderNumber);
    f.add(QStringLiteral("supplier.name"), p.supplierName);
    f.add(QStringLiteral("warehouse.id"), p.warehouseId);
    f.add(QStringLiteral("warehouse.name"), p.warehouseName);
    f.add(QStringLiteral("user.id"), p.userId);
    f.add(QStringLiteral("user.name"), p.userName);
    f.add(QStringLiteral("payment_status"), p.paymentStatus);
    f.add(QStringLiteral("cash_account_id"), p.cashAccountId);
    f.add(QStringLiteral("amount_paid"), p.amountPaid);
    f.add(QStringLiteral("total_amount"), p.totalAmount);
    f.add(QStringLiteral("order_date"), p.orderDate);
    f.add(QStringLiteral("due_date"), p.dueDate);
    f.add(QStringLiteral("notes"), p.notes);
    f.list(QStringLiteral("items"), p.items, describeItem);
}

// Party, company and print settings are written out with full names rather than nested, so this
// list does not use the short overloads below. The three amounts come from the JSON object totals
// but carry no totals prefix, and page_margin_mm appears as margin.
void describe(Fields& f, const InvoicePrintEntity& p)
{
    f.add(QStringLiteral("title"), p.title);
    f.add(QStringLiteral("invoice_number_label"), p.invoiceNumberLabel);
    f.add(QStringLiteral("invoice_number"), p.invoiceNumber);
    f.add(QStringLiteral("invoice_date_label"), p.invoiceDateLabel);
    f.add(QStringLiteral("invoice_date"), p.invoiceDate);
    f.add(QStringLiteral("party_label"), p.partyLabel);
    f.add(QStringLiteral("party.name"), p.party.name);
    f.add(QStringLiteral("party.phone"), p.party.phone);
    f.add(QStringLiteral("party.address"), p.party.address);
    f.add(QStringLiteral("company.name"), p.company.name);
    f.add(QStringLiteral("company.phone"), p.company.phone);
    f.add(QStringLiteral("company.address"), p.company.address);
    f.add(QStringLiteral("company.show_name"), p.company.showName);
    f.add(QStringLiteral("company.show_phone"), p.company.showPhone);
    f.add(QStringLiteral("company.show_address"), p.company.showAddress);
    f.add(QStringLiteral("company.show_thanks"), p.company.showThanks);
    f.add(QStringLiteral("mode"), p.printSettings.defaultMode);
    f.add(QStringLiteral("copies"), p.printSettings.copies);
    f.add(QStringLiteral("margin"), p.printSettings.pageMarginMm);
    f.add(QStringLiteral("thermal_width"), p.printSettings.thermalWidthMm);
    f.add(QStringLiteral("total_amount"), p.totalAmount);
    f.add(QStringLiteral("amount_paid"), p.amountPaid);
    f.add(QStringLiteral("due_amount"), p.dueAmount);
    f.add(QStringLiteral("notes"), p.notes);
    f.list(QStringLiteral("items"), p.items, describeItem);
}

// The urls have nothing to compare, but readerOf needs an overload for each type in the table.
void describe(Fields&, const InvoicePrintUrlsEntity&) {}

// One line is enough for each of these three types: their other fields are compared through the
// print rows, and no read row names their readers.
void describe(Fields& f, const InvoicePartyEntity& p) { f.add(QStringLiteral("name"), p.name); }
void describe(Fields& f, const InvoiceCompanyEntity& c) { f.add(QStringLiteral("show_name"), c.showName); }
void describe(Fields& f, const InvoicePrintSettingsEntity& s) { f.add(QStringLiteral("mode"), s.defaultMode); }

// Must follow all the overloads above. They are in an unnamed namespace that lookup by argument
// type does not enter, so an overload added below would not be found from here.
template <class Rec>
Reader readerOf()
{
    return reader(&Rec::fromJson, [](Fields& f, const Rec& r) { describe(f, r); });
}

const ReaderTable& readers()
{
    // Made on the first call and shared after that. The rows use the first four names; the last
    // four are there for the refusal test.
    static const ReaderTable table{
        {QStringLiteral("item"), readerOf<InvoiceItemEntity>()},
        {QStringLiteral("sale"), readerOf<SaleEntity>()},
        {QStringLiteral("purchase"), readerOf<PurchaseEntity>()},
        {QStringLiteral("print"), readerOf<InvoicePrintEntity>()},
        {QStringLiteral("party"), readerOf<InvoicePartyEntity>()},
        {QStringLiteral("company"), readerOf<InvoiceCompanyEntity>()},
        {QStringLiteral("print_settings"), readerOf<InvoicePrintSettingsEntity>()},
        {QStringLiteral("urls"), readerOf<InvoicePrintUrlsEntity>()},
    };
    return table;
}

} // namespace

// A slot and its _data slot are matched by name, and Qt Test runs the slot once for each row of
// the data.
class TestInvoiceRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data()
    {
        // Has to come first, since Qt Test takes rows just after the columns are known.
        addReadColumns();
        const auto row = readRow;
        // Stands in the expected column in place of lines when the input must be refused.
        const QStringList fail = readFailure();

        // The unit price comes from unit_cost only when unit_price is absent or null.
        row("item unit_price", "item", R"({"unit_price":10,"unit_cost":4})", fields({"unit_price=10"}));
        row("item unit_cost when price absent", "item", R"({"unit_cost":12.5})", fields({"unit_price=12.5"}));
        row("item unit_cost when price null", "item", R"({"unit_price":null,"unit_cost":12.5})", fields({"unit_price=12.5"}));
        row("item both absent", "item", "{}", fields({"unit_price=0", "product_id=0", "quantity=0", "line_total=0"}));
        // Zero is a given price. Testing the price for being non-zero, instead of for being
        // present, would wrongly give 5 here.
        row("item zero price does not fall back", "item", R"({"unit_price":0,"unit_cost":5})", fields({"unit_price=0"}));
        // A price of the wrong kind refuses the item even with a valid cost of 5 beside it; the
        // cost does not cover for a bad price.
        row("item price text fails", "item", R"({"unit_price":"12","unit_cost":5})", fail);
        row("item price text fails without cost", "item", R"({"unit_price":"12"})", fail);
        row("item price bool fails", "item", R"({"unit_price":true,"unit_cost":5})", fail);
        // The cost is held to the same rule once it supplies the price.
        row("item cost text fails when used", "item", R"({"unit_cost":"5"})", fail);
        row("item id text fails though not kept", "item", R"({"id":"1"})", fail);
        row("item full", "item",
            R"({"id":1,"product_id":3,"product_name":"قلم","sku":"P-1","description":"أزرق","quantity":2.5,
                "unit_price":4,"line_total":10})",
            fields({"product_id=3", "product_name=قلم", "sku=P-1", "description=أزرق", "quantity=2.5", "unit_price=4",
                    "line_total=10"}));

        // Each value differs between client and user, 2 and 4 for the ids, so that a mix-up would
        // show. The items keep the order of the array.
        row("sale full", "sale",
            R"({"id":8,"client":{"id":2,"name":"سعيد"},"user":{"id":4,"name":"منى"},"cash_account_id":1,
                "amount":100,"amount_paid":60,"sale_date":"2024-05-01","status":"partial","notes":"n",
                "items_count":2,"items":[{"product_id":1,"unit_price":50},{"product_id":2,"unit_price":50}]})",
            fields({"id=8", "client.id=2", "client.name=سعيد", "user.id=4", "user.name=منى", "cash_account_id=1",
                    "amount=100", "amount_paid=60", "sale_date=2024-05-01", "status=partial", "notes=n",
                    "items_count=2", "items.count=2", "items[0].product_id=1", "items[1].product_id=2"}));
        // An absent client or user reads as id 0, while an absent cash account reads as none. The
        // next row treats a null client like an absent one.
        row("sale without client", "sale", "{}",
            fields({"client.id=0", "client.name=", "user.id=0", "cash_account_id=none", "items.count=0"}));
        row("sale client null", "sale", R"({"client":null})", fields({"client.id=0"}));
        row("sale client as text fails", "sale", R"({"client":"x"})", fail);
        row("sale user id as text fails", "sale", R"({"user":{"id":"4"}})", fail);
        row("sale amount as text fails", "sale", R"({"amount":"100"})", fail);
        row("sale cash account as text fails", "sale", R"({"cash_account_id":"1"})", fail);
        // The first line is valid, but the text price in the second refuses the whole sale, so a
        // sale is not returned with fewer lines than it was sent with.
        row("sale bad line fails", "sale", R"({"items":[{"unit_price":1},{"unit_price":"2"}]})", fail);
        row("sale null line fails", "sale", R"({"items":[null]})", fail);
        row("sale items as object fails", "sale", R"({"items":{}})", fail);

        // The line has a unit_cost and no unit_price, so its price line reads 7.5: the fallback
        // also works for items inside a purchase.
        row("purchase full", "purchase",
            R"({"id":5,"order_number":"PO-5","supplier":{"id":7,"name":"مورد"},"warehouse":{"id":2,"name":"مخزن"},
                "user":{"id":3,"name":"علي"},"payment_status":"paid","cash_account_id":9,"cash_transaction_id":11,
                "amount_paid":30,"total_amount":30,"order_date":"2024-02-01","due_date":"2024-03-01","notes":"",
                "items":[{"unit_cost":7.5,"quantity":4}]})",
            fields({"id=5", "order_number=PO-5", "supplier.name=مورد", "warehouse.id=2", "warehouse.name=مخزن",
                    "user.id=3", "user.name=علي", "payment_status=paid", "cash_account_id=9", "amount_paid=30",
                    "total_amount=30", "order_date=2024-02-01", "due_date=2024-03-01", "items.count=1",
                    "items[0].unit_price=7.5", "items[0].quantity=4"}));
        // The warehouse id is optional and reads as none; the user id is not and reads as 0.
        row("purchase defaults", "purchase", "{}",
            fields({"warehouse.id=none", "supplier.name=", "cash_account_id=none", "user.id=0"}));
        // Neither this id nor the supplier's id in the next row is compared, so a refusal is how
        // their checking is seen.
        row("purchase cash transaction as text fails", "purchase", R"({"cash_transaction_id":"11"})", fail);
        row("purchase supplier id as text fails", "purchase", R"({"supplier":{"id":"7"}})", fail);
        row("purchase warehouse as list fails", "purchase", R"({"warehouse":[1]})", fail);
        row("purchase bad line fails", "purchase", R"({"items":[{"line_total":"3"}]})", fail);

        // Mixes kinds on purpose. A phone given as the number 100 becomes the text 100. show_phone
        // as 1 and show_address as the text true both read as false, since a flag needs a JSON
        // true. logo_url, auto_print and the single urls may be of other kinds without refusing
        // the print.
        row("print full", "print",
            R"({"type":"sale","title":"فاتورة","invoice_number_label":"رقم","invoice_number":"S-8",
                "invoice_date_label":"التاريخ","invoice_date":"2024-05-01","party_label":"العميل",
                "party":{"name":"سعيد","phone":100,"address":"القاهرة"},
                "company":{"name":"كافو","phone":"1","address":"a","show_name":true,"show_phone":1,
                           "show_address":"true","show_thanks":true,"logo_url":5},
                "print_settings":{"default_mode":"thermal","copies":2,"page_margin_mm":5,"thermal_width_mm":58,
                                  "auto_print":"x"},
                "urls":{"a4":"a","thermal":1,"thermal_landscape":null},
                "totals":{"total_amount":100,"amount_paid":60,"due_amount":40},"notes":"شكرا",
                "items":[{"unit_price":50,"quantity":2}]})",
            fields({"title=فاتورة", "invoice_number_label=رقم", "invoice_number=S-8", "invoice_date_label=التاريخ",
                    "invoice_date=2024-05-01", "party_label=العميل", "party.name=سعيد", "party.phone=100",
                    "party.address=القاهرة", "company.name=كافو", "company.show_name=true",
                    "company.show_phone=false", "company.show_address=false", "company.show_thanks=true",
                    "mode=thermal", "copies=2", "margin=5", "thermal_width=58", "total_amount=100",
                    "amount_paid=60", "due_amount=40", "notes=شكرا", "items.count=1", "items[0].unit_price=50"}));
        // An empty object still gives settings that can print: mode a4, 1 copy, a margin of 10 and
        // a thermal width of 80. The amounts are 0 and the flags are off.
        row("print defaults", "print", "{}",
            fields({"mode=a4", "copies=1", "margin=10", "thermal_width=80", "total_amount=0", "amount_paid=0",
                    "due_amount=0", "company.show_name=false", "party.name=", "items.count=0"}));
        // The a4 default is for an absent mode; an empty text was given and is kept.
        row("print empty mode stays empty", "print", R"({"print_settings":{"default_mode":""}})", fields({"mode="}));
        // The values inside urls are free, as the full row shows, but urls itself must be an
        // object.
        row("print urls as list fails", "print", R"({"urls":[]})", fail);
        row("print urls as text fails", "print", R"({"urls":"x"})", fail);
        row("print totals as list fails", "print", R"({"totals":[]})", fail);
        row("print total as text fails", "print", R"({"totals":{"due_amount":"4"}})", fail);
        row("print party as text fails", "print", R"({"party":"x"})", fail);
        row("print company as list fails", "print", R"({"company":[]})", fail);
        row("print copies as text fails", "print", R"({"print_settings":{"copies":"2"}})", fail);
        // The empty first item is valid and reads as zeros, so the refusal comes from the list
        // given as quantity in the second.
        row("print bad line fails", "print", R"({"items":[{},{"quantity":[]}]})", fail);
    }

    void read() { checkReadRow(readers()); }

    // Takes its rows from the table, which is how party, company, print_settings and urls are
    // tested on their own.
    void refusesNonObjects_data() { addReaderRows(readers()); }
    void refusesNonObjects() { checkRefusesNonObjectsRow(readers()); }
};

// Starts the tests without a GUI, and the generated .moc below belongs to the Q_OBJECT class
// defined in this source file.
QTEST_GUILESS_MAIN(TestInvoiceRecords)
#include "tst_invoice_records.moc"
