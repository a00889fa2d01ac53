/*
 * Answers parsed HTTP requests from an in-memory demo company. handle() walks the route table, and
 * the first row whose method and pattern fit fills an ApiContext with path captures, session user
 * and JSON body before its handler runs. Handlers return bare data or throw, and handle() alone
 * turns either outcome into the success or failure envelope. Sessions are entries in m_tokens that
 * point to user ids in m_data, so the two must change together. The helpers at the end read body
 * fields, check permissions and cut lists into pages for the handlers.
 */
#include "standin_api.h"

#include "standin_api_internal.h"

#include <QRandomGenerator>

#include <cmath>

namespace kavo::standin {

namespace {

const char kRouteMissing[] = "المسار المطلوب غير موجود.";

// Leaves the content type at the HttpResponse default, which is already JSON in UTF-8.
HttpResponse jsonResponse(int status, const Json& body)
{
    HttpResponse r;
    r.status = status;
    r.body = json::dump(body);
    return r;
}

// Failures carry success and message but no data key, so a client should test success before
// reading data.
HttpResponse failure(int status, const std::string& message)
{
    Json body = Json::object();
    body["success"] = false;
    body["message"] = message;
    return jsonResponse(status, body);
}

// Accepts ASCII digits only. The limit of 18 keeps the later toLongLong() from overflowing, since
// the largest 18-digit number is below the 64-bit maximum of about 9.22e18, while some 19-digit
// numbers are not. Signs are refused, but "0" and leading zeros pass.
bool isId(const QString& text)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Compares segment by segment, with case-sensitive literals, and requires equal counts, so a
// pattern never matches a mere prefix. Captures are stored from left to right:
// "products/:id/serials/:id" against products/5/serials/9 gives ids {5, 9}, and handlers depend on
// that order. After a false result the lists may hold captures from the segments that did fit.
bool matchPattern(const char* pattern, const QStringList& route, ApiContext& c)
{
    const QStringList parts = QString::fromLatin1(pattern).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != route.size())
        return false;
    c.ids.clear();
    c.keys.clear();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String(":id")) {
            if (!isId(route[i]))
                return false;
            // A non-numeric segment fails the whole match instead of raising an error, so the
            // request goes on to later rows and ends as a 404 if none fits.
            c.ids.push_back(route[i].toLongLong());
        } else if (parts[i] == QLatin1String(":key")) {
            c.keys.push_back(route[i]);
        } else if (parts[i] != route[i]) {
            return false;
        }
    }
    return true;
}

// Takes 32 bytes from the system generator and writes them as 64 hex characters, which need no
// escaping in a header or in JSON. The buffer is filled as eight 32-bit words, so its size must
// stay a multiple of four.
QByteArray newToken()
{
    QByteArray raw(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(raw.data()),
                                         reinterpret_cast<quint32*>(raw.data() + raw.size()));
    return raw.toHex();
}

} // namespace

// The data is seeded from the member, because the parameter has been moved from by then. Members
// are initialised in declaration order, so m_logins must stay declared before m_data.
StandinApi::StandinApi(DemoLogins logins)
    : m_logins(std::move(logins))
    , m_data(seedDemoCompany(m_logins))
{
}

// Seeds the company again with the logins given at construction. Tokens must go too, since they
// refer to user ids of the replaced data; every client has to sign in again. The release settings
// are not touched.
void StandinApi::reset()
{
    m_data = seedDemoCompany(m_logins);
    m_tokens.clear();
    m_backups.clear();
}

// The table is built once, on the first call. Order matters where patterns overlap:
// "reports/overview" and "reports/meta" must stand before "reports/:key", which would otherwise
// capture them as keys. The third column says whether a session is needed; only app-version and
// auth/login do without one.
const std::vector<StandinApi::Route>& StandinApi::routes()
{
    static const std::vector<Route> table = {
        {"GET", "app-version", false, &StandinApi::appVersion},
        {"POST", "auth/login", false, &StandinApi::login},
        {"POST", "auth/logout", true, &StandinApi::logout},
        {"GET", "auth/me", true, &StandinApi::me},

        {"GET", "products", true, &StandinApi::listProducts},
        {"GET", "products/:id", true, &StandinApi::getProduct},
        {"GET", "barcode-lookup", true, &StandinApi::barcodeLookup},
        {"GET", "products/:id/qr", true, &StandinApi::productQr},
        {"GET", "products/:id/barcode", true, &StandinApi::productBarcode},
        {"GET", "products/:id/serials", true, &StandinApi::listSerials},
        {"POST", "products/:id/serials", true, &StandinApi::createSerial},
        {"PUT", "products/:id/serials/:id", true, &StandinApi::updateSerial},
        {"DELETE", "products/:id/serials/:id", true, &StandinApi::deleteSerial},

        {"GET", "clients", true, &StandinApi::listClients},
        {"POST", "clients", true, &StandinApi::createClient},
        {"GET", "clients/:id", true, &StandinApi::getClient},
        {"PUT", "clients/:id", true, &StandinApi::updateClient},
        {"GET", "suppliers", true, &StandinApi::listSuppliers},
        {"POST", "suppliers", true, &StandinApi::createSupplier},
        {"GET", "suppliers/:id", true, &StandinApi::getSupplier},
        {"PUT", "suppliers/:id", true, &StandinApi::updateSupplier},

        {"GET", "sales", true, &StandinApi::listSales},
        {"POST", "sales", true, &StandinApi::createSale},
        {"GET", "sales/:id", true, &StandinApi::getSale},
        {"PUT", "sales/:id", true, &StandinApi::updateSale},
        {"GET", "sales/:id/print", true, &StandinApi::salePrint},
        {"GET", "purchases", true, &StandinApi::listPurchases},
        {"POST", "purchases", true, &StandinApi::createPurchase},
        {"GET", "purchases/:id", true, &StandinApi::getPurchase},
        {"PUT", "purchases/:id", true, &StandinApi::updatePurchase},
        {"GET", "purchases/:id/print", true, &StandinApi::purchasePrint},

        {"GET", "cash-accounts", true, &StandinApi::listCashAccounts},
        {"POST", "cash-accounts", true, &StandinApi::createCashAccount},
        {"GET", "cash-accounts/:id", true, &StandinApi::getCashAccount},
        {"DELETE", "cash-accounts/:id", true, &StandinApi::deleteCashAccount},
        {"POST", "cash-transactions", true, &StandinApi::createCashTransaction},
        {"POST", "cash-transfers", true, &StandinApi::createCashTransfer},

        {"GET", "expenses", true, &StandinApi::listExpenses},
        {"POST", "expenses", true, &StandinApi::createExpense},
        {"GET", "expenses/:id", true, &StandinApi::getExpense},
        {"PUT", "expenses/:id", true, &StandinApi::updateExpense},

        {"GET", "employees", true, &StandinApi::listEmployees},
        {"POST", "employees", true, &StandinApi::createEmployee},
        {"GET", "employees/:id", true, &StandinApi::getEmployee},
        {"PUT", "employees/:id", true, &StandinApi::updateEmployee},
        {"POST", "employees/:id/payments", true, &StandinApi::addEmployeePayment},
        {"POST", "employees/:id/raise", true, &StandinApi::raiseEmployeeSalary},

        {"GET", "dashboard", true, &StandinApi::dashboard},
        {"GET", "reports/overview", true, &StandinApi::reportsOverview},
        {"GET", "reports/meta", true, &StandinApi::reportsMeta},
        {"GET", "reports/:key", true, &StandinApi::detailedReport},
        {"GET", "logs", true, &StandinApi::listLogs},
        {"GET", "chat", true, &StandinApi::chatMessages},
        {"POST", "chat", true, &StandinApi::sendChatMessage},

        {"GET", "settings", true, &StandinApi::settingsOverview},
        {"POST", "settings/users", true, &StandinApi::createManagedUser},
        {"GET", "settings/users/:id", true, &StandinApi::getManagedUser},
        {"PUT", "settings/users/:id", true, &StandinApi::updateManagedUser},
        {"DELETE", "settings/users/:id", true, &StandinApi::deleteManagedUser},
        {"POST", "settings/users/:id/permissions", true, &StandinApi::updateUserPermissions},
        {"POST", "settings/users/:id/password", true, &StandinApi::resetUserPassword},
        {"POST", "settings/password", true, &StandinApi::changeOwnPassword},
        {"POST", "settings/printing", true, &StandinApi::updatePrinting},
        {"POST", "settings/backup/export", true, &StandinApi::exportBackup},
        {"POST", "settings/backup/restore", true, &StandinApi::restoreBackup},
        {"POST", "settings/reset-data", true, &StandinApi::resetData},
    };
    return table;
}

// The route is passed in separately from the request, and it alone is matched against the
// patterns. Checks run in a fixed order of route, session, body and handler, so a request with
// both a bad token and broken JSON is answered with 401.
HttpResponse StandinApi::handle(const HttpRequest& request, const QStringList& route)
{
    for (const Route& r : routes()) {
        // A fresh context for each row keeps captures from a failed match away from the handler
        // that finally runs.
        ApiContext c{request};
        if (request.method != r.method || !matchPattern(r.pattern, route, c))
            continue;
        try {
            if (r.needsSession) {
                const QByteArray auth = request.header("authorization");
                // "Bearer " is seven characters long, so a header of that size or less has no
                // token after the scheme. The scheme is compared with exact case.
                if (!auth.startsWith("Bearer ") || auth.size() <= 7)
                    return failure(401, "يجب تسجيل الدخول أولًا.");
                c.token = auth.mid(7).trimmed();
                auto it = m_tokens.find(c.token);
                if (it == m_tokens.end())
                    return failure(401, "انتهت الجلسة أو أنها غير صالحة، سجّل الدخول مرة أخرى.");
                auto user = m_data.users.find(it->second);
                // The token can outlive its user if the account was deleted after login. It is
                // dropped here, and the client gets the same answer as for an unknown token.
                if (user == m_data.users.end()) {
                    m_tokens.erase(it);
                    return failure(401, "انتهت الجلسة أو أنها غير صالحة، سجّل الدخول مرة أخرى.");
                }
                // Points into m_data.users, so a handler that erases this user or replaces the
                // data must not use c.user afterwards.
                c.user = &user->second;
            }
            // Only POST and PUT bodies are read. A blank body is allowed and leaves c.body as it
            // was created, so actions without parameters work. Text that is not JSON gives 400,
            // while valid JSON of another shape, such as [1], gives 422.
            if ((request.method == "POST" || request.method == "PUT") && !request.body.trimmed().isEmpty()) {
                auto parsed = json::parse(request.body);
                if (!parsed)
                    return failure(400, "تعذر قراءة بيانات الطلب: صيغة JSON غير صالحة.");
                if (!parsed->is_object())
                    return failure(422, "بيانات الطلب يجب أن تكون كائن JSON.");
                c.body = std::move(*parsed);
            }
            Json data = (this->*r.handler)(c);
            Json envelope = Json::object();
            envelope["success"] = true;
            envelope["data"] = std::move(data);
            // The message key appears only when the handler set a text; data is present on every
            // success, even when it is null as after logout.
            if (!c.message.empty())
                envelope["message"] = c.message;
            return jsonResponse(200, envelope);
        } catch (const ApiError& e) {
            // The thrower chooses status and text, which is how the require and body helpers below
            // end a request from any depth of a handler.
            return failure(e.status, e.message);
        } catch (const std::exception&) {
            // A fault of the stand-in itself must not take the whole server down.
            return failure(500, "حدث خطأ داخلي في الخادم.");
        }
    }
    // A method the path does not serve is a route this server does not have, as on the hosted one.
    return failure(404, kRouteMissing);
}

// Opens a session by user name alone. Unlike login() it compares the name with exact case, asks
// for no password and adds no audit entry. An unknown name gives an empty string and no session.
QString StandinApi::issueToken(const QString& username)
{
    for (const auto& [id, u] : m_data.users) {
        if (QString::fromStdString(u.username) == username) {
            const QByteArray token = newToken();
            m_tokens[token] = id;
            return QString::fromLatin1(token);
        }
    }
    return {};
}

// An unknown id gives a JSON null rather than an error. The standin:: prefix is needed because the
// member hides the free function of the same name. The five lookups that follow work the same way
// on their own tables.
Json StandinApi::saleJson(Id id) const
{
    auto it = m_data.sales.find(id);
    return it == m_data.sales.end() ? Json() : standin::saleJson(m_data, it->second);
}

Json StandinApi::purchaseJson(Id id) const
{
    auto it = m_data.purchases.find(id);
    return it == m_data.purchases.end() ? Json() : standin::purchaseJson(m_data, it->second);
}

Json StandinApi::expenseJson(Id id) const
{
    auto it = m_data.expenses.find(id);
    return it == m_data.expenses.end() ? Json() : standin::expenseJson(m_data, it->second);
}

Json StandinApi::movementJson(Id id) const
{
    auto it = m_data.movements.find(id);
    return it == m_data.movements.end() ? Json() : standin::movementJson(m_data, it->second);
}

Json StandinApi::transferJson(Id id) const
{
    auto it = m_data.transfers.find(id);
    return it == m_data.transfers.end() ? Json() : standin::transferJson(m_data, it->second);
}

Json StandinApi::accountJson(Id id) const
{
    auto it = m_data.cashAccounts.find(id);
    return it == m_data.cashAccounts.end() ? Json() : standin::accountJson(m_data, it->second);
}

// --- sessions and release -------------------------------------------------------------------

Json StandinApi::appVersion(ApiContext& c)
{
    const QString platform = c.query("platform").trimmed();
    bool buildOk = false;
    const qint64 build = c.query("build").trimmed().toLongLong(&buildOk);
    Json out = Json::object();
    out["platform"] = platform.isEmpty() ? std::string("windows") : platform.toStdString();
    out["has_release"] = true;
    // Without a readable build number no update is offered, unless a release is required, which
    // overrides the comparison. With latestBuild at 2, a client sending build=1 is told of an
    // update and one sending build=2 is not.
    out["update_available"] = releaseRequired || (buildOk && build < latestBuild);
    out["update_required"] = releaseRequired;
    out["latest_version"] = latestVersion.toStdString();
    out["latest_build"] = latestBuild;
    // A required release raises the minimum to the latest version and build, so the minimum agrees
    // with the update_required flag; otherwise the floor is 1.0.0 and build 1.
    out["min_supported_version"] = releaseRequired ? latestVersion.toStdString() : std::string("1.0.0");
    out["min_supported_build"] = releaseRequired ? latestBuild : 1;
    out["force_update"] = releaseRequired;
    out["download_url"] = "";
    out["release_notes"] = releaseRequired ? "إصدار جديد إلزامي: تحسينات في المزامنة وإصلاحات في الطباعة."
                                           : "تحسينات عامة في الأداء.";
    out["published_at"] = daysAgo(3);
    out["file_size"] = 48234496;
    out["file_sha256"] = "";
    out["download_count"] = 37;
    return out;
}

Json StandinApi::login(ApiContext& c)
{
    const QString code = QString::fromStdString(bodyText(c.body, "code")).trimmed();
    const QString username = QString::fromStdString(bodyText(c.body, "username")).trimmed();
    // The password is not trimmed, unlike the code and the user name, because spaces may belong to
    // it.
    const QString password = QString::fromStdString(bodyText(c.body, "password"));
    if (code.isEmpty() || username.isEmpty() || password.isEmpty())
        refuse("أدخل كود الشركة واسم المستخدم وكلمة المرور.");
    const User* found = nullptr;
    // A wrong company code leaves found null, so it ends in the same 401 as an unknown user or a
    // wrong password, and the answer does not tell which of them was wrong.
    if (code.compare(QString::fromStdString(m_data.companyCode), Qt::CaseInsensitive) == 0) {
        for (const auto& [id, u] : m_data.users) {
            if (QString::fromStdString(u.username).compare(username, Qt::CaseInsensitive) == 0) {
                found = &u;
                break;
            }
        }
    }
    if (!found || !checkPassword(*found, password))
        refuse("بيانات الدخول غير صحيحة، تحقق من كود الشركة واسم المستخدم وكلمة المرور.", 401);
    const QByteArray token = newToken();
    // Each login adds a token and leaves earlier ones valid, so one user can be signed in on
    // several devices at once.
    m_tokens[token] = found->id;
    std::string device = bodyText(c.body, "device_name");
    addAudit(m_data, found->id, "login", "auth", std::nullopt, Json{{"device", device}});
    Json out = Json::object();
    out["token"] = token.toStdString();
    out["token_type"] = "Bearer";
    out["user"] = appUserJson(*found);
    out["company"] = Json{{"code", m_data.companyCode}, {"name", m_data.companyName}};
    c.message = "تم تسجيل الدخول بنجاح.";
    return out;
}

// Ends only the session that sent the request; other tokens of the user keep working. c.user is
// still usable after the erase because it points into the user table, not the token map.
Json StandinApi::logout(ApiContext& c)
{
    m_tokens.erase(c.token);
    addAudit(m_data, c.user->id, "logout", "auth", std::nullopt, Json::object());
    c.message = "تم تسجيل الخروج.";
    return Json();
}

// Dereferences c.user without a check, which holds only while the route is marked as needing a
// session.
Json StandinApi::me(ApiContext& c) { return appUserJson(*c.user); }

// --- shared helpers -------------------------------------------------------------------------

Id ApiContext::queryId(const char* key) const
{
    // Zero stands for "no id given": a missing value, "abc" and "-5" all return 0, so callers need
    // just one test.
    bool ok = false;
    const qint64 v = query(key).trimmed().toLongLong(&ok);
    return ok && v > 0 ? v : 0;
}

// Holding one of the listed permissions is enough. The null check separates 401, nobody signed in,
// from 403, signed in but not allowed, and also covers a route registered without a session.
void requireAny(const ApiContext& c, std::initializer_list<const char*> keys)
{
    if (!c.user)
        refuse("يجب تسجيل الدخول أولًا.", 401);
    if (!hasAnyPermission(*c.user, keys))
        refuse("ليس لديك صلاحية لتنفيذ هذا الإجراء.", 403);
}

void requireAdmin(const ApiContext& c)
{
    if (!c.user)
        refuse("يجب تسجيل الدخول أولًا.", 401);
    if (!isAdmin(*c.user))
        refuse("هذا الإجراء متاح لمدير النظام فقط.", 403);
}

// A missing key reads as empty text, and a value that is not a string is converted instead of
// refused, so a company code sent as a JSON number still works.
std::string bodyText(const Json& body, const char* key)
{
    const Json* v = json::find(body, key);
    if (!v)
        return {};
    if (v->is_string())
        return v->get<std::string>();
    return json::textForm(*v).toStdString();
}

// Takes a JSON number or a numeric string, so 12.5 and "12.5" are equal. A missing key or a blank
// string gives the fallback, while other text, booleans, arrays and objects are refused with the
// field's name. The function ends in refuse() without a return, which relies on refuse() never
// coming back.
double bodyNumber(const Json& body, const char* key, double fallback)
{
    const Json* v = json::find(body, key);
    if (!v)
        return fallback;
    if (v->is_number())
        return v->get<double>();
    if (v->is_string()) {
        const QString text = QString::fromStdString(v->get<std::string>()).trimmed();
        if (text.isEmpty())
            return fallback;
        bool ok = false;
        const double parsed = text.toDouble(&ok);
        if (ok && std::isfinite(parsed))
            return parsed;
    }
    refuse("قيمة الحقل «" + std::string(key) + "» يجب أن تكون رقمًا.");
}

Id bodyId(const Json& body, const char* key)
{
    const double v = bodyNumber(body, key, 0);
    // The value arrives as a double, which holds every whole number exactly only up to 2^53, about
    // 9.007e15; the limit stays just below that. A missing or blank field becomes 0.
    if (v < 0 || v > 9.0e15)
        refuse("قيمة الحقل «" + std::string(key) + "» غير صالحة.");
    return static_cast<Id>(v);
}

// The caller names the price field, so different kinds of document can share this reader. A
// missing "items" key gives an empty list rather than a refusal, and neither the existence of a
// product nor the sign of a quantity or price is checked here.
std::vector<LineInput> bodyLines(const Json& body, const char* priceKey)
{
    std::vector<LineInput> out;
    const Json* items = json::find(body, "items");
    if (!items)
        return out;
    if (!items->is_array())
        refuse("بنود الفاتورة يجب أن تكون قائمة.");
    for (const Json& item : *items) {
        if (!item.is_object())
            refuse("كل بند في الفاتورة يجب أن يكون كائنًا.");
        LineInput line;
        line.productId = bodyId(item, "product_id");
        line.quantity = bodyNumber(item, "quantity");
        line.price = bodyNumber(item, priceKey);
        out.push_back(line);
    }
    return out;
}

// Bad or missing paging values fall back to page 1 and 20 rows instead of failing, and a page
// holds at most 500.
Json pageOf(const std::vector<Json>& rows, const ApiContext& c, Json extra)
{
    bool ok = false;
    qint64 page = c.query("page").toLongLong(&ok);
    if (!ok || page < 1)
        page = 1;
    qint64 perPage = c.query("per_page").toLongLong(&ok);
    if (!ok || perPage < 1)
        perPage = 20;
    perPage = std::min<qint64>(perPage, 500);
    const qint64 total = static_cast<qint64>(rows.size());
    // Rounds up: 45 rows at 20 per page give (45 + 19) / 20 = 3 pages. An empty list would give 0
    // and is raised to 1.
    const qint64 lastPage = std::max<qint64>(1, (total + perPage - 1) / perPage);
    Json items = Json::array();
    // Page 3 of those 45 rows runs from index 40 to 44. A page past the end starts beyond total,
    // so it yields an empty list, not an error.
    for (qint64 i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i)
        items.push_back(rows[static_cast<size_t>(i)]);
    Json out = Json::object();
    out["items"] = std::move(items);
    out["pagination"] = Json{{"page", page}, {"per_page", perPage}, {"last_page", lastPage}, {"total", total}};
    // Merged last, so an extra key named "items" or "pagination" would replace the one built
    // above.
    for (auto& [k, v] : extra.items())
        out[k] = v;
    return out;
}

} // namespace kavo::standin
