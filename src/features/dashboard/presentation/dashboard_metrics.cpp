/*
 * Turns the free-form cards object into metric cards ready for display. buildMetrics walks the
 * object and hands each entry to toMetric, which joins a fixed or fallback spec with text made
 * from the entry's number, its label or a placeholder. A single static table decides which keys
 * are known, their wording and their order. The number and label readers and cardValue are also
 * open to other code, so a change to them reaches beyond the cards.
 */
#include "features/dashboard/presentation/dashboard_metrics.h"
#include "shared/theme/accent_colors.h"

#include "shared/widgets/formatters.h"
#include "shared/widgets/number_text.h"

#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace kavo::dashboard {
namespace {

struct KnownKey {
    const char* key;
    MetricSpec spec;
};

// The fixed order of the known keys is the order of this table.
const std::vector<KnownKey>& knownKeys()
{
    // Built once, on first use, and never changed afterwards, so the pointers knownSpec returns
    // into it stay valid while the program runs. The closing true in each row marks the figure as
    // money.
    static const std::vector<KnownKey> table{
        {"total_cash", {u"النقدية المتاحة"_s, u"إجمالي الرصيد النقدي المتاح الآن في الصناديق."_s, u"هذا الرقم يساعدك تعرف السيولة الحالية بسرعة."_s, MetricIcon::wallet, kavo::theme::colors::brand, true}},
        {"stock_value", {u"قيمة المخزون"_s, u"إجمالي قيمة البضاعة الموجودة في المخزن حاليًا."_s, u"كلما زاد الرقم زادت قيمة البضاعة المتاحة للبيع."_s, MetricIcon::inventory, kavo::theme::colors::sage, true}},
        {"sales_this_month", {u"مبيعات الشهر"_s, u"إجمالي قيمة المبيعات المسجلة خلال الشهر الحالي."_s, u"مفيد لمتابعة حركة البيع الشهرية."_s, MetricIcon::trendingUp, kavo::theme::colors::orange, true}},
        {"purchases_this_month", {u"مشتريات الشهر"_s, u"إجمالي قيمة المشتريات التي دخلت خلال الشهر الحالي."_s, u"مفيد لمقارنة الشراء مع المبيعات."_s, MetricIcon::cartCheckout, kavo::theme::colors::khaki, true}},
        {"monthly_expenses", {u"مصروفات الشهر"_s, u"كل المصروفات التي تم تسجيلها خلال هذا الشهر."_s, u"استخدمه لمراقبة المصاريف التشغيلية."_s, MetricIcon::longReceipt, kavo::theme::colors::danger, true}},
        {"outstanding_receivables", {u"مستحقات العملاء"_s, u"مبالغ على العملاء لم يتم تحصيلها بعد."_s, u"الرقم العالي يعني تحصيلات مؤجلة."_s, MetricIcon::payments, kavo::theme::colors::settled, true}},
        {"outstanding_payables", {u"مستحقات الموردين"_s, u"مبالغ للموردين لم يتم سدادها بعد."_s, u"تابعه لتفادي تأخر السداد."_s, MetricIcon::truck, kavo::theme::colors::walnut, true}},
        {"sales_today", {u"مبيعات اليوم"_s, u"إجمالي قيمة المبيعات المسجلة اليوم فقط."_s, u"يعطيك صورة سريعة عن أداء اليوم."_s, MetricIcon::today, kavo::theme::colors::pine, true}},
        {"sales_this_week", {u"مبيعات الأسبوع"_s, u"إجمالي قيمة المبيعات منذ بداية الأسبوع الحالي."_s, u"مفيد لمتابعة الأداء الأسبوعي."_s, MetricIcon::week, kavo::theme::colors::bronze, true}},
        {"managed_cash_account", {u"الصندوق المُدار"_s, u"الرصيد الحالي للصندوق المرتبط بالمستخدم."_s, u"يعرض الرصيد المباشر للحساب المسؤول عنه المستخدم."_s, MetricIcon::pointOfSale, kavo::theme::colors::slateSoft, true}},
    };
    return table;
}

const Json& nullJson()
{
    // Static so that cardValue can return a reference to it that outlives the call.
    static const Json null;
    return null;
}

std::optional<double> numberOf(const Json& value)
{
    if (value.is_number()) {
        const double d = value.get<double>();
        // A JSON number that is infinite or NaN counts as no number, which keeps it out of the
        // formatted texts and the chart sums.
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    return readDecimal(json::textForm(value));
}

const Json* entry(const Json& object, const char* key)
{
    const auto it = object.find(key);
    // An explicit null counts as absent: {"balance": null, "amount": 5} therefore reads as 5.
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

} // namespace

std::optional<double> extractNumericValue(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_object()) {
        // A present balance decides alone, even when it does not read as a number.
        if (const Json* balance = entry(value, "balance"))
            return numberOf(*balance);
        if (const Json* amount = entry(value, "amount"))
            return numberOf(*amount);
        return std::nullopt;
    }
    return numberOf(value);
}

QString extractLabelValue(const Json& value)
{
    if (value.is_object()) {
        const Json* name = entry(value, "name");
        // An object without a name gives an empty label, not its JSON text, so toMetric can fall
        // through to its placeholder.
        return name ? json::textForm(*name) : QString();
    }
    return value.is_null() ? QString() : json::textForm(value);
}

const MetricSpec* knownSpec(const QString& key)
{
    for (const KnownKey& k : knownKeys())
        if (key == QLatin1String(k.key))
            return &k.spec;
    return nullptr;
}

MetricSpec fallbackSpec(const QString& key)
{
    MetricSpec spec;
    spec.title = QString(key).replace(u'_', u' ');
    spec.description = u"بيان إضافي قادم من النظام."_s;
    spec.icon = MetricIcon::analytics;
    spec.color = kavo::theme::colors::greyGreen;
    // With money off, toMetric formats a number under an unknown key as a compact number, not as
    // currency. The hint stays empty.
    spec.money = false;
    return spec;
}

DashboardMetric toMetric(const QString& key, const Json& value)
{
    const MetricSpec* known = knownSpec(key);
    // A copy, because the fallback is a temporary while the known spec lives in the shared table.
    const MetricSpec spec = known ? *known : fallbackSpec(key);
    DashboardMetric metric;
    metric.key = key;
    metric.title = spec.title;
    metric.description = spec.description;
    metric.icon = spec.icon;
    metric.color = spec.color;
    metric.hint = spec.hint;

    const std::optional<double> number = extractNumericValue(value);
    const QString label = extractLabelValue(value);
    // Tests whether a number is present, not its value, so a 0 is shown as a figure. The label
    // comes second: {"name": "Main"} has no number and shows "Main", while an added balance would
    // take its place.
    if (number)
        metric.value = spec.money ? formatCurrency(*number) : formatCompactNumber(*number);
    else if (!label.isEmpty())
        metric.value = label; // blanks count as a label and are shown as they are
    else
        metric.value = u"غير متاح"_s;

    // Here the name says which account the balance belongs to, so it replaces the table's hint.
    // Trimming only decides whether the name is blank; it is shown untrimmed.
    if (key == u"managed_cash_account"_s && value.is_object()) {
        const QString name = extractLabelValue(value);
        if (!name.trimmed().isEmpty())
            metric.hint = u"الحساب: "_s + name;
    }
    return metric;
}

std::vector<DashboardMetric> buildMetrics(const Json& cards)
{
    std::vector<DashboardMetric> out;
    if (!cards.is_object())
        return out;
    // Looks for the key alone, so a known key holding null still gets a card, with the placeholder
    // as its value.
    for (const KnownKey& k : knownKeys()) {
        const auto it = cards.find(k.key);
        if (it != cards.end())
            out.push_back(toMetric(QString::fromUtf8(k.key), *it));
    }
    for (auto it = cards.begin(); it != cards.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        // Known keys already have their card from the first pass; without this test they would
        // appear twice. {"extra": 1, "total_cash": 2} gives total_cash, then extra.
        if (!knownSpec(key))
            out.push_back(toMetric(key, it.value()));
    }
    return out;
}

const Json& cardValue(const Json& cards, const char* key)
{
    if (!cards.is_object())
        return nullJson();
    const auto it = cards.find(key);
    // Both branches are references, so nothing is copied. The result may point into `cards` and
    // must not be used after that object is changed or destroyed.
    return it == cards.end() ? nullJson() : *it;
}

} // namespace kavo::dashboard
