/*
 * Turns sale and purchase records and the offline queue's state into ready-made texts, colours,
 * routes and totals. Both kinds run through the same private helpers (card, queuedCard, figures,
 * panel), and the exported functions supply what differs: the fields to read, labels, route bases
 * and tints. Whether money is still owed is decided by kavo::money from the amounts, and the
 * status text then sorts the owing invoices into filters. Nothing is kept between calls except the
 * two constant chip lists, so the functions can be called in any order.
 */
#include "features/invoices/presentation/invoice_list_logic.h"
#include "shared/theme/accent_colors.h"

#include "shared/money/balance.h"
#include "shared/widgets/formatters.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kavo::invoices {

namespace {

// Packed values with an alpha channel, so they are converted with QColor::fromRgba; the plain
// QColor(QRgb) constructor would drop the alpha.
constexpr QRgb kOwing = kavo::theme::colors::amber;
constexpr QRgb kSettled = kavo::theme::colors::settled;
constexpr QRgb kConflict = kavo::theme::colors::danger;
constexpr QRgb kWaiting = kavo::theme::colors::slateSoft;
constexpr QRgb kConflictTint = kavo::theme::colors::conflictTint;
constexpr QRgb kSaleTint = kavo::theme::colors::saleTint;
constexpr QRgb kPurchaseTint = kavo::theme::colors::purchaseTint;

using kavo::money::owes;
using kavo::money::settled;

QString normalisedStatus(const QString& status) { return status.trimmed().toLower(); }

// Matches substrings, not whole words: "جزئي" is also found inside "مدفوعة جزئيًا". The text must
// already be lower case for the Latin words to match.
bool containsAny(const QString& text, std::initializer_list<QStringView> words)
{
    return std::any_of(words.begin(), words.end(), [&](QStringView w) { return text.contains(w); });
}

// "unpaid" holds the letters of "paid" but says the opposite: it never counts as a paid status.
bool saysPaid(QString status, QStringView arabicWord)
{
    // Works on its own copy, so the caller's text keeps its "unpaid". The removal is
    // case-sensitive and relies on normalisedStatus having run first.
    status.remove(u"unpaid"_s);
    return status.contains(u"paid") || status.contains(arabicWord);
}

QString orUnset(const QString& text, const QString& fallback) { return text.isEmpty() ? fallback : text; }

InvoiceCardModel card(std::int64_t id, double total, double paid, const QString& ratioLabel, const QString& base)
{
    InvoiceCardModel m;
    m.id = id;
    // Computed once, so the remaining badge and the bar colour below can't disagree.
    const double remaining = kavo::money::remainder(total, paid);
    m.totalBadge = u"الإجمالي "_s + formatCurrency(total);
    m.paidBadge = u"المدفوع "_s + formatCurrency(paid);
    m.remainingBadge = u"المتبقي "_s + formatCurrency(remaining);
    m.ratioLabel = ratioLabel;
    // The arguments run the other way round from remainder: paid first, then total.
    m.ratio = kavo::money::ratio(paid, total);
    m.ratioText = wholePercentText(m.ratio);
    m.barColor = QColor::fromRgba(owes(remaining) ? kOwing : kSettled);
    // The base must end with a slash: "/sales/" and id 7 give "/sales/7", and the edit route
    // becomes "/sales/7/edit".
    m.route = base + QString::number(id);
    m.editRoute = m.route + u"/edit"_s;
    return m;
}

QueuedCardModel queuedCard(const QueuedSyncOperation& op, const QString& title, const QString& subtitlePrefix,
                           QRgb tint)
{
    QueuedCardModel m;
    m.localId = op.localId;
    m.title = title;
    // A conflict overrides the caller's tint, so conflicting sales and purchases share one
    // background; the tint tells the kinds apart only while they wait.
    const bool conflict = op.isConflict();
    m.statusBadge = conflict ? u"تحتاج مراجعة"_s : u"بانتظار المزامنة"_s;
    m.statusColor = QColor::fromRgba(conflict ? kConflict : kWaiting);
    m.background = QColor::fromRgba(conflict ? kConflictTint : tint);
    m.subtitle = subtitlePrefix + op.operationDate;
    m.totalBadge = u"الإجمالي "_s + formatCurrency(op.totalAmount);
    m.countBadge = u"عدد البنود "_s + formatCompactNumber(op.itemCount);
    m.error = op.lastError.value_or(QString());
    return m;
}

// One pass gathers two scopes: the totals add up each loaded row, the shown figures only those
// passing the filter. With rows 100 (40 paid) and 50 (50 paid) and a filter that only the second
// passes, invoiceTotal is 150, paidTotal 90 and shownCount 1.
template <class Row, class Filter, class Matches, class Total, class Paid>
ListFigures figures(const kavo::PaginatedList<Row>& page, Filter filter, Matches matches, Total total, Paid paid)
{
    ListFigures f;
    // Taken from the page's own total, not counted from the loaded rows.
    f.serverTotal = page.total;
    for (const Row& row : page.items) {
        f.invoiceTotal += total(row);
        f.paidTotal += paid(row);
        if (matches(row, filter)) {
            ++f.shownCount;
            f.shownRemaining += kavo::money::remainder(total(row), paid(row));
        }
    }
    return f;
}

// The pending badge is set even at zero, while the conflict badge stays empty without conflicts.
// The sync button is disabled during a run.
SyncPanelModel panel(bool syncing, const QString& idleTitle, int pending, int conflicts, QRgb pendingColor)
{
    SyncPanelModel m;
    m.title = syncing ? u"جاري المزامنة..."_s : idleTitle;
    m.syncEnabled = !syncing;
    m.pendingBadge = u"بانتظار الرفع "_s + formatCompactNumber(pending);
    m.pendingColor = QColor::fromRgba(pendingColor);
    if (conflicts > 0)
        m.conflictBadge = u"تعارضات "_s + formatCompactNumber(conflicts);
    return m;
}

} // namespace

QString wholePercentText(double ratio)
{
    // A ratio that is not finite shows as 0%. The clamp comes before the cast because converting a
    // double outside the int64 range is undefined. 0.125 gives 12.5 and then "13%"; 0.996 already
    // reads "100%", so the text alone does not prove that an invoice is settled.
    const double percent = std::round(std::isfinite(ratio) ? ratio * 100.0 : 0.0);
    return QString::number(static_cast<std::int64_t>(std::clamp(percent, -1e15, 1e15))) + u'%';
}

bool matchesSaleFilter(const SaleEntity& sale, SalesFilter filter)
{
    // Trimmed and lower-cased, so " Partial " and "partial" filter alike.
    const QString s = normalisedStatus(sale.status);
    const double r = kavo::money::remainder(sale.amount, sale.amountPaid);
    switch (filter) {
    case SalesFilter::all:
        return true;
    case SalesFilter::pending:
        // Both conditions must hold: an amount still owed and a matching word. An owing invoice
        // whose status has no known word appears only under `all`.
        return owes(r) && containsAny(s, {u"pending", u"غير"});
    case SalesFilter::partial:
        return owes(r) && containsAny(s, {u"partial", u"جزئي"});
    case SalesFilter::paid:
        // Owing is judged by the amounts: "غير مدفوعة" and "مدفوعة جزئيًا" hold "مدفوع" too. Only a
        // remainder that is not a number leaves the choice to the status text.
        return !owes(r)
            && (settled(r) || (saysPaid(s, u"مدفوع") && !containsAny(s, {u"pending", u"غير", u"partial", u"جزئي"})));
    }
    // Each enumerator returns above; this is reached only by a value outside the enumeration.
    return false;
}

bool matchesPurchaseFilter(const PurchaseEntity& purchase, PurchasesFilter filter)
{
    const QString s = normalisedStatus(purchase.paymentStatus);
    const double r = kavo::money::remainder(purchase.totalAmount, purchase.amountPaid);
    switch (filter) {
    case PurchasesFilter::all:
        return true;
    case PurchasesFilter::pending:
        // "معلق" is the common stem, so it also matches "معلقة".
        return owes(r) && containsAny(s, {u"pending", u"معلق"});
    case PurchasesFilter::partial:
        return owes(r) && containsAny(s, {u"partial", u"جزئي"});
    case PurchasesFilter::paid:
        return !owes(r) && (settled(r) || saysPaid(s, u"مدفوع"));
    }
    return false;
}

// Built on the first call and alive until the program ends, so the reference may be kept. The
// order must follow the enum, because the list page uses a chip's position as its index into the
// per-filter figures and passes.
const std::vector<FilterChip<SalesFilter>>& salesFilterChips()
{
    static const std::vector<FilterChip<SalesFilter>> chips{
        {u"الكل"_s, SalesFilter::all},
        {u"غير مدفوعة"_s, SalesFilter::pending},
        {u"سداد جزئي"_s, SalesFilter::partial},
        {u"مدفوعة"_s, SalesFilter::paid},
    };
    return chips;
}

const std::vector<FilterChip<PurchasesFilter>>& purchasesFilterChips()
{
    static const std::vector<FilterChip<PurchasesFilter>> chips{
        {u"الكل"_s, PurchasesFilter::all},
        {u"معلقة"_s, PurchasesFilter::pending},
        {u"سداد جزئي"_s, PurchasesFilter::partial},
        {u"مدفوعة"_s, PurchasesFilter::paid},
    };
    return chips;
}

// The two accessors read the same fields as matchesSaleFilter; keep them in step, or the shown
// remainder would describe other amounts than the filter judged.
ListFigures saleFigures(const kavo::PaginatedList<SaleEntity>& page, SalesFilter filter)
{
    return figures(page, filter, matchesSaleFilter, [](const SaleEntity& s) { return s.amount; },
                   [](const SaleEntity& s) { return s.amountPaid; });
}

ListFigures purchaseFigures(const kavo::PaginatedList<PurchaseEntity>& page, PurchasesFilter filter)
{
    return figures(page, filter, matchesPurchaseFilter, [](const PurchaseEntity& p) { return p.totalAmount; },
                   [](const PurchaseEntity& p) { return p.amountPaid; });
}

InvoiceCardModel saleCard(const SaleEntity& sale)
{
    InvoiceCardModel m = card(sale.id, sale.amount, sale.amountPaid, u"نسبة التحصيل"_s, u"/sales/"_s);
    m.title = orUnset(sale.clientName, u"عميل غير محدد"_s);
    // The badge shows the status as received; only the filters use the normalised form.
    m.statusBadge = orUnset(sale.status, u"غير محدد"_s);
    m.subtitle = u"فاتورة #"_s + QString::number(sale.id) + u" • "_s + sale.saleDate;
    return m;
}

InvoiceCardModel purchaseCard(const PurchaseEntity& purchase)
{
    InvoiceCardModel m
        = card(purchase.id, purchase.totalAmount, purchase.amountPaid, u"نسبة السداد"_s, u"/purchases/"_s);
    m.title = orUnset(purchase.supplierName, u"مورد غير محدد"_s);
    m.statusBadge = orUnset(purchase.paymentStatus, u"غير محدد"_s);
    // Shows the order number, while the routes set by card still use the id.
    m.subtitle = purchase.orderNumber + u" • "_s + purchase.orderDate;
    return m;
}

QueuedCardModel queuedSaleCard(const QueuedSyncOperation& operation)
{
    return queuedCard(operation, orUnset(operation.title, u"عميل محلي"_s), u"فاتورة محلية • "_s, kSaleTint);
}

QueuedCardModel queuedPurchaseCard(const QueuedSyncOperation& operation)
{
    // The title passes through as it is, without the fallback that queued sales get for an empty
    // one.
    return queuedCard(operation, operation.title, u"شراء محلي • "_s, kPurchaseTint);
}

QList<QueuedCardModel> queuedSaleCards(const OfflineSyncState& state)
{
    QList<QueuedCardModel> out;
    for (const QueuedSyncOperation& op : state.ofKind(QueueKind::sale))
        out << queuedSaleCard(op);
    return out;
}

QList<QueuedCardModel> queuedPurchaseCards(const OfflineSyncState& state)
{
    QList<QueuedCardModel> out;
    for (const QueuedSyncOperation& op : state.ofKind(QueueKind::purchase))
        out << queuedPurchaseCard(op);
    return out;
}

std::optional<SyncPanelModel> salesSyncPanel(const OfflineSyncState& state)
{
    const int pending = state.count(QueueKind::sale, QueueStatus::queued);
    const int conflicts = state.count(QueueKind::sale, QueueStatus::conflict);
    // The counts alone decide, so a run in progress does not bring up the panel. No queued sale
    // and one conflict still give a panel, with a pending badge of zero.
    if (pending + conflicts == 0)
        return std::nullopt;
    SyncPanelModel m = panel(state.syncing, u"حالة المزامنة"_s, pending, conflicts, kWaiting);
    m.message = state.lastMessage.value_or(QString());
    return m;
}

std::optional<SyncPanelModel> purchasesSyncPanel(const OfflineSyncState& state)
{
    const int pending = state.count(QueueKind::purchase, QueueStatus::queued);
    const int conflicts = state.count(QueueKind::purchase, QueueStatus::conflict);
    if (pending + conflicts == 0)
        return std::nullopt;
    // Unlike the sales panel, this one leaves the message at its default, so the last sync message
    // appears only with sales.
    return panel(state.syncing, u"حالة مزامنة المشتريات"_s, pending, conflicts, kWaiting);
}

} // namespace kavo::invoices
