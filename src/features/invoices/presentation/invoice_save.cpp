#include "features/invoices/presentation/invoice_save.h"

#include "features/purchases/purchases_repository.h"
#include "features/sales/sales_repository.h"
#include "shared/errors/error_text.h"
#include "shared/network/api_exception.h"
#include "shared/sync/save_or_queue.h"

namespace kavo::invoice {

namespace {

QCoro::Task<void> update(ProviderContainer& c, InvoiceKind kind, std::int64_t id, Json payload)
{
    if (kind == InvoiceKind::sale)
        co_await c.read(salesRepositoryProvider).updateSale(id, std::move(payload));
    else
        co_await c.read(purchasesRepositoryProvider).updatePurchase(id, std::move(payload));
}

} // namespace

QCoro::Task<SaveResult> saveInvoice(ProviderContainer& container, InvoiceKind kind, std::optional<std::int64_t> id,
                                    Json payload)
{
    SaveResult result;
    try {
        if (id) {
            co_await update(container, kind, *id, std::move(payload));
            result.outcome = SaveResult::Outcome::saved;
        } else {
            const SaveOutcome outcome = co_await saveOrQueue(
                container, kind == InvoiceKind::sale ? QueueKind::sale : QueueKind::purchase,
                std::move(payload));
            result.outcome = outcome == SaveOutcome::queued ? SaveResult::Outcome::queued : SaveResult::Outcome::saved;
        }
    } catch (const ApiException& e) {
        result.error = id && e.isNetworkError() ? QStringLiteral("يتطلب تعديل الفاتورة اتصالًا بالإنترنت.") : e.message();
    } catch (...) {
        // Also a failed queueing: nothing was saved, so the form keeps its input and says why.
        result.error = errorText(std::current_exception());
    }
    if (result.outcome == SaveResult::Outcome::failed && result.error.trimmed().isEmpty())
        result.error = QStringLiteral("حدث خطأ غير متوقع.");
    co_return result;
}

} // namespace kavo::invoice
