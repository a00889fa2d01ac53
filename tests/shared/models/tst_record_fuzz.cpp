// Every record reader fed with deterministic mutations of valid answers must either read or throw
// JsonReadError: never crash, never another error type.

#include "shared/models/catalogue_records.h"
#include "shared/models/finance_records.h"
#include "shared/models/invoice_records.h"
#include "shared/models/json_read.h"
#include "shared/models/oversight_records.h"
#include "shared/models/party_records.h"
#include "shared/models/settings_records.h"
#include "shared/network/api_exception.h"

#include <QTest>

#include <functional>
#include <random>
#include <vector>

namespace {

using ReadFn = std::function<void(const Json&)>;

// Gives a record's fromJson the common ReadFn shape, so that records of unrelated types fit one
// table. The record itself is thrown away: the tests look at nothing but whether the call returns
// or throws.
template <class Rec>
ReadFn of()
{
    return [](const Json& j) { (void)Rec::fromJson(j); };
}

// Does the same for a paged answer. Rec::fromJson goes to kavo::readPage as the item reader, so
// one fixture puts both the page envelope and its items under mutation.
template <class Rec>
ReadFn pageOf()
{
    return [](const Json& j) { (void)kavo::readPage(j, &Rec::fromJson); };
}

// One row of the table: the answer text and the reader that has to accept it.
struct Fixture {
    const char* name;
    ReadFn read;
    // Borrowed, not owned. The text must outlive the fixture, so it has to be a literal or one of
    // the static strings in fixtures(), not a temporary string's c_str().
    const char* json;
};

// Used on its own and also spliced into the product page, serials, preview and lookup texts, so it
// must stay one complete JSON object with nothing after it.
const char* const kProduct =
    "{\"id\":3,\"name\":\"p\",\"sku\":\"P-1\",\"unit_price\":12.5,\"quantity\":4,\"low_stock_threshold\":2,"
    "\"category\":{\"id\":9,\"name\":\"c\"},\"warehouse\":{\"id\":1,\"name\":\"w\"}}";
// The second item leaves out id, quantity and line_total and gives unit_cost where the first gives
// unit_price, so absent fields belong to the valid baseline. This text is spliced into the sale
// page and into the client.
const char* const kSale =
    "{\"id\":8,\"client\":{\"id\":2,\"name\":\"c\"},\"user\":{\"id\":4,\"name\":\"u\"},\"cash_account_id\":1,"
    "\"amount\":100,\"amount_paid\":60,\"sale_date\":\"2024-05-01\",\"status\":\"partial\",\"notes\":\"n\","
    "\"items_count\":2,\"items\":[{\"id\":1,\"product_id\":1,\"unit_price\":50,\"quantity\":1,\"line_total\":50},"
    "{\"product_id\":2,\"unit_cost\":50}]}";
const char* const kPurchase =
    "{\"id\":5,\"order_number\":\"PO-5\",\"supplier\":{\"id\":7,\"name\":\"s\"},\"warehouse\":{\"id\":2,\"name\":\"w\"},"
    "\"user\":{\"id\":3,\"name\":\"u\"},\"payment_status\":\"paid\",\"cash_account_id\":9,\"cash_transaction_id\":11,"
    "\"amount_paid\":30,\"total_amount\":30,\"order_date\":\"d\",\"due_date\":\"d\",\"notes\":\"\","
    "\"items\":[{\"unit_cost\":7.5,\"quantity\":4}]}";
// Serves both as the single employee fixture and as the one item of the employees list, so an edit
// here changes two rows.
const char* const kEmployee =
    "{\"id\":5,\"name\":\"e\",\"phone\":\"011\",\"job_title\":\"j\",\"salary\":6000,\"pay_day\":25,"
    "\"salary_effective_date\":\"d\",\"accrued_carry\":10,\"last_raise_amount\":500,\"last_raise_date\":\"d\","
    "\"hire_date\":\"d\",\"status\":\"active\",\"notes\":\"n\",\"paid_month\":3000,\"total_paid\":50000,"
    "\"total_deductions\":200,\"last_pay_date\":\"d\",\"accrued_total\":53000,\"balance\":3000,"
    "\"balance_state\":\"due\",\"balance_label\":\"l\",\"next_pay_date\":\"d\",\"next_pay_label\":\"x\","
    "\"days_until_pay\":5,\"days_until_label\":\"l\",\"payments\":[{\"id\":1,\"employee_id\":5,\"amount\":3000,"
    "\"payment_date\":\"d\",\"type\":\"advance\",\"reference\":\"R1\",\"notes\":\"\",\"cash_account\":{\"id\":1,"
    "\"name\":\"a\"},\"cash_transaction_id\":9,\"user\":{\"id\":3,\"name\":\"u\"}}]}";

// Builds the table afresh on each call, while the composed texts are static locals made on the
// first call. That keeps the c_str() pointers in the returned rows valid after the function ends.
// The statics are also ordered: client and supplier must come before the pages that embed them.
std::vector<Fixture> fixtures()
{
    // The explicit std::string gives the first plus a class operand; two character pointers cannot
    // be added. The same product appears twice, so the page has more than one item to mutate.
    static const std::string productPage = std::string("{\"items\":[") + kProduct + "," + kProduct +
                                           "],\"pagination\":{\"page\":1,\"last_page\":2,\"total\":3}}";
    // The pagination object holds page alone, so last_page and total are missing from an answer
    // that must still read.
    static const std::string salePage = std::string("{\"items\":[") + kSale + "],\"pagination\":{\"page\":1}}";
    // Goes one step further than the sale page: there is no pagination object at all, and the page
    // must still read.
    static const std::string purchasePage = std::string("{\"items\":[") + kPurchase + "]}";
    // Embeds a whole sale, so mutations can strike three levels of lists: the client page's items,
    // the client's sales and the sale's items.
    static const std::string client = std::string(
        "{\"id\":2,\"name\":\"c\",\"phone\":\"010\",\"email\":\"e\",\"address\":\"a\",\"notes\":\"-\","
        "\"total_sales\":300.5,\"total_paid_sales\":200,\"outstanding\":100.5,\"sales\":[") + kSale + "]}";
    static const std::string clientPage = "{\"items\":[" + client + "],\"pagination\":{\"total\":1}}";
    static const std::string supplier =
        "{\"id\":7,\"name\":\"s\",\"contact_name\":\"c\",\"phone\":\"02\",\"email\":\"e\",\"address\":\"a\","
        "\"notes\":\"n\",\"total_purchases\":500,\"total_paid\":450,\"outstanding\":50,\"orders_count\":2,"
        "\"last_order_date\":\"d\",\"orders\":[{\"id\":1,\"order_number\":\"PO-1\",\"order_date\":\"d\","
        "\"payment_status\":\"paid\",\"amount_paid\":450,\"total_amount\":450,\"items_count\":3,"
        "\"warehouse_name\":\"w\",\"user_name\":\"u\"}]}";
    static const std::string supplierPage = "{\"items\":[" + supplier + "]}";
    // Puts pagination, a full product, a summary and the items side by side in one object, so one
    // row takes in several nested readers.
    static const std::string serials = std::string("{\"pagination\":{\"page\":1,\"last_page\":2,\"total\":40},\"product\":") +
                                       kProduct +
                                       ",\"summary\":{\"total\":40,\"in_stock\":30,\"sold\":10},\"items\":[{\"id\":1,"
                                       "\"product_id\":3,\"code\":\"a\",\"warehouse\":{\"id\":1,\"name\":\"w\"},"
                                       "\"status\":\"sold\",\"sold_at\":\"t\",\"sale_id\":77,\"sale_date\":\"d\","
                                       "\"created_at\":\"c\"}]}";
    static const std::string preview = std::string("{\"product\":") + kProduct +
                                       ",\"value\":\"P-1\",\"print_url\":\"u\",\"label_settings\":{\"show_price\":true,"
                                       "\"price_prefix\":\"p\",\"currency\":\"c\",\"default_w_mm\":50,"
                                       "\"default_h_mm\":25,\"default_barcode_h_mm\":15,\"default_copies\":3,"
                                       "\"company_name\":\"x\"}}";
    static const std::string lookup = std::string("{\"barcode_code\":\"P-1\",\"product\":") + kProduct + "}";
    static const std::string employees = std::string("{\"pagination\":{\"page\":1},\"summary\":{\"employees_count\":2,"
                                                     "\"total_salaries\":9000,\"total_paid_this_month\":3000,"
                                                     "\"total_outstanding\":1500,\"total_deductions\":0},\"items\":[") +
                                         kEmployee + "]}";
    // The party's phone is the number 1 while the company's is the text "1". Both must read, as
    // fixturesRead runs this text unmutated.
    static const char* const print =
        "{\"type\":\"sale\",\"title\":\"t\",\"invoice_number_label\":\"n\",\"invoice_number\":\"S-8\","
        "\"invoice_date_label\":\"d\",\"invoice_date\":\"d\",\"party_label\":\"p\",\"party\":{\"name\":\"n\","
        "\"phone\":1,\"address\":\"a\"},\"company\":{\"name\":\"k\",\"phone\":\"1\",\"address\":\"a\","
        "\"show_name\":true,\"show_phone\":true,\"show_address\":false,\"show_thanks\":true,\"logo_url\":\"l\"},"
        "\"print_settings\":{\"default_mode\":\"thermal\",\"copies\":2,\"page_margin_mm\":5,\"thermal_width_mm\":58,"
        "\"auto_print\":false},\"urls\":{\"a4\":\"a\",\"thermal\":\"t\",\"thermal_landscape\":\"l\"},"
        "\"totals\":{\"total_amount\":100,\"amount_paid\":60,\"due_amount\":40},\"notes\":\"n\","
        "\"items\":[{\"unit_price\":50,\"quantity\":2}]}";
    // The root is an array here, so the row needs a list reader rather than fromJson. The second
    // account has nothing but an id, which makes every other field's absence part of the baseline.
    static const char* const accounts =
        "[{\"id\":1,\"name\":\"a\",\"manager_name\":\"m\",\"opening_balance\":1000,\"balance\":1500.25,"
        "\"manager_id\":4,\"transactions_total\":500.25,\"created_at\":\"c\",\"updated_at\":\"u\"},{\"id\":2}]";
    static const char* const details =
        "{\"account\":{\"id\":1,\"name\":\"a\",\"balance\":5},\"summary\":{\"transactions_count\":2,\"total_in\":100,"
        "\"total_out\":30,\"net_transactions\":70},\"filters\":{\"date_from\":\"\",\"date_to\":\"\",\"search\":\"\","
        "\"category\":\"\",\"limit\":100},\"transactions\":[{\"id\":1,\"account_id\":1,\"amount\":100,"
        "\"signed_amount\":100,\"direction\":\"in\",\"category\":\"c\",\"category_label\":\"l\",\"description\":\"d\","
        "\"created_at\":\"t\",\"user\":{\"id\":3,\"name\":\"u\"}}]}";
    static const char* const expenses =
        "{\"pagination\":{\"page\":2,\"last_page\":3,\"total\":250},\"summary\":{\"total_amount\":900,"
        "\"critical_total\":500,\"important_total\":300,\"optional_total\":100},\"items\":[{\"id\":4,\"title\":\"t\","
        "\"description\":\"d\",\"amount\":250.75,\"expense_date\":\"d\",\"priority\":\"critical\","
        "\"cash_transaction_id\":12,\"cash_account\":{\"id\":1,\"name\":\"a\"},\"user\":{\"id\":3,\"name\":\"u\"}}]}";
    // The cards mix a number, a number written as text and a list with an object holding null, so
    // values of differing kinds must pass in this part of the answer.
    static const char* const dashboard =
        "{\"role\":\"admin\",\"cards\":{\"sales_today\":1250.5,\"clients\":\"12\",\"alerts\":[1,{\"a\":null}]},"
        "\"company_name\":\"k\"}";
    // Feeds two rows: the overview reader takes it as a structured answer, and readReportMap takes
    // the same whole object as a map. The values include padded numeric text, null and a boolean
    // on purpose, since the unmutated text has to read both ways.
    static const char* const reports =
        "{\"filters\":{\"date_from\":\"a\",\"date_to\":\"b\",\"user_id\":1,\"client_id\":2,\"supplier_id\":3},"
        "\"sales\":{\"total\":1500.5,\"count\":\"3\"},\"purchases\":{\"z\":1},\"expenses\":{\"a\":null},"
        "\"clients\":{\"b\":\" 4 \"},\"suppliers\":{},\"products\":{\"c\":true},"
        "\"top_clients\":[{\"name\":\"n\",\"primary_value\":900,\"primary_label\":\"p\",\"secondary_value\":3,"
        "\"secondary_label\":\"s\"}],\"top_suppliers\":[{\"name\":\"m\"}],\"top_products\":[]}";
    // The three items give details as a list, an object and a padded string, and all of these must
    // read. The last two items have no other field.
    static const char* const logs =
        "{\"pagination\":{\"page\":1,\"last_page\":4,\"total\":330},\"summary\":{\"total_logs\":330,"
        "\"users_count\":4,\"create_count\":100,\"update_count\":200,\"delete_count\":30},\"filters\":{\"users\":"
        "[{\"id\":3,\"username\":\"ali\",\"full_name\":\"f\",\"role\":\"admin\",\"created_at\":\"c\","
        "\"permissions\":[\"a\"]}],\"actions\":[{\"key\":\"create\",\"label\":\"l\"}],\"entities\":[{\"key\":\"sale\","
        "\"label\":\"l\"}]},\"items\":[{\"id\":1,\"user\":{\"id\":3,\"name\":\"u\"},\"action\":\"create\","
        "\"action_label\":\"l\",\"entity\":\"sale\",\"entity_label\":\"l\",\"entity_id\":8,\"details\":[\"a\",null,2],"
        "\"created_at\":\"t\"},{\"details\":{\"k\":1}},{\"details\":\" x \"}]}";
    static const char* const chat =
        "{\"summary\":{\"total_messages\":2,\"last_message_at\":\"t\"},\"current_user\":{\"id\":3,\"username\":\"a\","
        "\"full_name\":\"f\",\"role\":\"admin\",\"permissions\":[\"chat.view\"]},\"items\":[{\"id\":1,\"user\":{\"id\":3,"
        "\"name\":\"n\",\"username\":\"a\",\"role\":\"admin\"},\"message\":\"m\",\"created_at\":\"t\"}]}";
    static const char* const settings =
        "{\"summary\":{\"users_count\":4,\"admins_count\":1,\"sales_users_count\":2,\"permissions_count\":30},"
        "\"printing\":{\"company_name\":\"k\",\"print_show_company_name\":true,\"print_default_mode\":\"thermal\","
        "\"print_copies\":2,\"print_page_margin_mm\":5,\"print_thermal_width_mm\":58,\"print_autoprint\":true,"
        "\"label_price_prefix\":\"p\",\"label_default_w_mm\":50,\"label_default_h_mm\":25,"
        "\"label_default_barcode_h_mm\":15,\"label_default_copies\":3},\"maintenance\":{\"backup_limit_mb\":10,"
        "\"reset_rows_count\":120,\"restore_supported\":true,\"export_supported\":false,\"targets\":[{\"table\":\"s\","
        "\"label\":\"l\",\"count\":100}]},\"permission_groups\":[{\"key\":\"sales\",\"label\":\"l\",\"permissions\":"
        "[{\"key\":\"sales.view\",\"label\":\"v\"}]}],\"users\":[{\"id\":1,\"username\":\"admin\",\"created_at\":\"c\","
        "\"permissions\":[\"sales.view\"]}]}";
    static const char* const backup = "{\"filename\":\"kavo.sql\",\"sql\":\"INSERT 1;\",\"size_bytes\":9}";

    // Row order matters, because a row's position is both its test index and part of its random
    // seed. A row put in the middle gives all later rows different mutations; one added at the end
    // leaves the others as they were. The two lambdas wrap readers that are not called fromJson.
    return {
        {"product", of<ProductEntity>(), kProduct},
        {"product page", pageOf<ProductEntity>(), productPage.c_str()},
        {"barcode lookup", of<BarcodeLookupEntity>(), lookup.c_str()},
        {"code preview", of<ProductCodePreviewEntity>(), preview.c_str()},
        {"serials", of<ProductSerialsResult>(), serials.c_str()},
        {"client page", pageOf<ClientEntity>(), clientPage.c_str()},
        {"supplier page", pageOf<SupplierEntity>(), supplierPage.c_str()},
        {"sale page", pageOf<SaleEntity>(), salePage.c_str()},
        {"purchase page", pageOf<PurchaseEntity>(), purchasePage.c_str()},
        {"invoice print", of<InvoicePrintEntity>(), print},
        {"cash accounts", [](const Json& j) { (void)CashAccountEntity::listFromJson(j); }, accounts},
        {"cash account details", of<CashAccountDetailsEntity>(), details},
        {"expenses", of<ExpensesListResult>(), expenses},
        {"employees", of<EmployeesListResult>(), employees.c_str()},
        {"employee", of<EmployeeEntity>(), kEmployee},
        {"dashboard", of<DashboardData>(), dashboard},
        {"reports", of<ReportsOverviewEntity>(), reports},
        {"report map", [](const Json& j) { (void)readReportMap(j); }, reports},
        {"logs", of<LogsListResult>(), logs},
        {"chat", of<ChatOverviewEntity>(), chat},
        {"chat message", of<ChatMessageEntity>(), "{\"id\":1,\"user\":{\"id\":3},\"message\":\"m\"}"},
        {"settings", of<SettingsOverviewEntity>(), settings},
        {"printing", of<PrintingSettingsEntity>(), "{\"print_copies\":2,\"label_default_copies\":1}"},
        {"maintenance", of<MaintenanceOverviewEntity>(), "{\"backup_limit_mb\":5,\"targets\":[{\"count\":1}]}"},
        {"backup", of<BackupExportEntity>(), backup},
        {"managed user", of<ManagedUserEntity>(), "{\"id\":1,\"permissions\":[\"a\"]}"},
    };
}

// Collects pointers to every value in the tree (the root included), in document order.
void collect(Json& node, std::vector<Json*>& out)
{
    // The node goes in before its children, so entry 0 is the root and the list is never empty.
    // mutate relies on this when it takes a remainder by the list's size.
    out.push_back(&node);
    // The check also ends the recursion: iterating a scalar Json value yields that value itself
    // once, so without it the walk would never finish.
    if (node.is_object() || node.is_array()) {
        // Taken by reference so that the stored addresses point into the tree itself. They hold
        // only until the tree's structure changes.
        for (auto& child : node)
            collect(child, out);
    }
}

// Wraps an empty array depth times, from the inside out and without recursion. Depth 0 gives [],
// depth 1 gives [[]], and the depth of 150 used below gives 151 arrays in all.
Json deepNesting(int depth)
{
    Json j = Json::array();
    for (int i = 0; i < depth; ++i) {
        Json outer = Json::array();
        // Moving hands the inner tree over instead of copying it at each level. The emptied j gets
        // a new value on the next line before it is used again.
        outer.push_back(std::move(j));
        j = std::move(outer);
    }
    return j;
}

// Picks a hostile value for one spot: wrong kinds, numbers written as text, numbers at or past
// integer limits, and the old value wrapped one level too deep. It returns a new value and leaves
// old untouched, so the caller may assign the result over old.
Json replacement(std::mt19937& rng, const Json& old)
{
    // Cases 0 to 18 are listed and the default takes 19. A new case needs the divisor raised with
    // it, or it would never be drawn.
    switch (rng() % 20) {
    case 0: return nullptr;
    case 1: return "text";
    case 2: return "123";
    case 3: return " 1.5 ";
    case 4: return true;
    case 5: return false;
    case 6: return 1.5;
    case 7: return -1;
    // The largest unsigned 64-bit value, above the signed limit of 9223372036854775807. The cast
    // keeps it an unsigned integer in the Json value.
    case 8: return std::uint64_t(18446744073709551615ULL);
    // The smallest signed 64-bit value. It is written as a subtraction because 9223372036854775808
    // does not fit a long long literal, even with a minus sign in front.
    case 9: return std::int64_t(-9223372036854775807LL - 1);
    // Finite, yet far outside every 64-bit integer, so a reader that converts it must check the
    // range first.
    case 10: return 1e300;
    case 11: return -1e300;
    case 12: return Json::array();
    case 13: return Json::object();
    case 14: return deepNesting(150);
    // Keeps a valid value but puts it inside a list, next to a null, so a reader meets good data
    // in the wrong shape.
    case 15: return Json::array({old, nullptr});
    case 16: return Json{{"x", old}};
    // Neither byte can occur in UTF-8. The string is placed straight into the tree, so the readers
    // meet it without the parser having looked at it.
    case 17: return std::string("\xff\xfe");
    case 18: return "nan";
    // As a double this rounds up to 9223372036854775808, one above the largest signed 64-bit
    // integer. A range check that compares doubles with "not greater than the maximum" would let
    // it through.
    default: return 9223372036854775807.0;
    }
}

// One mutation: a value somewhere replaced, a key removed, or the text cut short and re-read.
std::optional<Json> mutate(std::mt19937& rng, const Json& original, const QByteArray& text)
{
    // Of ten kinds, 0 cuts the text, 1 removes a key and the other eight replace a value. Kind 1
    // also ends in a replacement when the chosen node is not an object or has no members.
    const unsigned kind = rng() % 10;
    if (kind == 0) {
        // The cut lies between 0 and size - 1, so at least the last byte is lost. The lower bound
        // of 1 prevents a remainder by zero on empty text.
        const qsizetype cut = qsizetype(rng() % std::max<qsizetype>(1, text.size()));
        return kavo::json::parse(text.left(cut));
    }
    // Work is done on a copy, so each case starts from the same original. The nodes must be
    // collected from this copy, or the edits would miss the value that is returned.
    Json copy = original;
    std::vector<Json*> nodes;
    collect(copy, nodes);
    // The root can be picked as well, in which case the entire answer is replaced or loses one of
    // its top-level keys.
    Json* target = nodes[rng() % nodes.size()];
    if (kind == 1 && target->is_object() && !target->empty()) {
        // Steps to a random member and removes it by key. The function returns straight after,
        // because the collected pointers to the removed value and its children no longer point at
        // anything.
        auto it = target->begin();
        std::advance(it, rng() % target->size());
        target->erase(it.key());
        return copy;
    }
    *target = replacement(rng, *target);
    // A second change in one case in three, so that combined faults are met too.
    if (rng() % 3 == 0) {
        // The first replacement destroyed everything below its target, so old pointers may dangle
        // and the list must be built again. The new list also holds the nodes of the replacement
        // itself.
        nodes.clear();
        collect(copy, nodes);
        // May hit the same spot again or land inside the first replacement. After a deep nesting,
        // for instance, up to 151 of the candidates are its arrays.
        Json* second = nodes[rng() % nodes.size()];
        *second = replacement(rng, *second);
    }
    return copy;
}

} // namespace

// Runs two tests over the same rows: the first shows that each fixture is a valid answer, and the
// second mutates it and sorts the outcomes.
class TestRecordFuzz : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row carries just the fixture's position, and the test functions fetch the fixture again
    // through it. The name is used as the row's label in the test output.
    void fixturesRead_data()
    {
        QTest::addColumn<int>("index");
        const auto all = fixtures();
        for (int i = 0; i < int(all.size()); ++i)
            QTest::newRow(all[size_t(i)].name) << i;
    }

    // The unmutated fixtures must read, or the mutations would prove little.
    void fixturesRead()
    {
        QFETCH(int, index);
        // Copied out of the temporary vector, which is gone after this statement. The json pointer
        // in the copy stays good because the text is static or a literal.
        const Fixture f = fixtures()[size_t(index)];
        const std::optional<Json> j = kavo::json::parse(QByteArray(f.json));
        // A failed check leaves the test function here, so the value below is not taken from an
        // empty optional.
        QVERIFY(j.has_value());
        try {
            f.read(*j);
        } catch (const kavo::JsonReadError& e) {
            QFAIL(qPrintable(e.message()));
        }
    }

    void mutationsReadOrFailCleanly_data() { fixturesRead_data(); }

    void mutationsReadOrFailCleanly()
    {
        QFETCH(int, index);
        const Fixture f = fixtures()[size_t(index)];
        // The raw bytes are kept beside the parsed value because the cutting mutation works on
        // text and the others on the tree.
        const QByteArray text(f.json);
        // Relies on the fixture being valid JSON, which fixturesRead checks for the same index.
        const Json original = *kavo::json::parse(text);
        // The seed is a fixed base plus the index, so each row has its own sequence and repeats it
        // on every run. The C++ standard fixes the output of mt19937, so the raw numbers are the
        // same on all platforms.
        std::mt19937 rng(20240501u + unsigned(index));
        constexpr int casesPerFixture = 150;
        int read = 0;
        int refused = 0;
        for (int i = 0; i < casesPerFixture; ++i) {
            const std::optional<Json> input = mutate(rng, original, text);
            // Cut text that no longer parses never gets to a reader. Such a case counts neither as
            // read nor as refused, so the two counts can add up to less than 150.
            if (!input)
                continue;
            // Handlers are tried from top to bottom, so the accepted JsonReadError must stay ahead
            // of the broader ones.
            try {
                f.read(*input);
                ++read;
            } catch (const kavo::JsonReadError&) {
                ++refused;
            } catch (const ApiException& e) {
                // The case number and the row's fixed seed are enough to find the mutation again.
                // QFAIL returns, so a row stops at its first wrong exception.
                QFAIL(qPrintable(QStringLiteral("case %1: ApiException %2").arg(i).arg(e.message())));
            } catch (const std::exception& e) {
                QFAIL(qPrintable(QStringLiteral("case %1: %2").arg(i).arg(QString::fromUtf8(e.what()))));
            } catch (...) {
                // Catches thrown values that do not derive from std::exception, so that these too
                // are reported with their case number.
                QFAIL(qPrintable(QStringLiteral("case %1: unknown exception").arg(i)));
            }
        }
        // Both outcomes must occur, or the mutations are not reaching the readers' rules.
        QVERIFY(read > 0);
        // Holds for each row separately: a reader that accepted all of its mutations would end
        // with refused at 0 and fail here, even though nothing was thrown.
        QVERIFY(refused > 0);
    }
};

// Runs on QCoreApplication, so no display is needed. The moc include below is required because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestRecordFuzz)
#include "tst_record_fuzz.moc"
