#include "features/sales/presentation/invoice_save.h"

#include "features/purchases/purchases_repository.h"
#include "features/sales/sales_repository.h"
#include "shared/errors/error_text.h"
#include "shared/network/api_exception.h"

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
    // A new invoice: posted, or queued when the server is out of reach; a failed queueing too
    // comes back as a failure, so the form keeps its input and says why.
    if (!id)
        co_return co_await saveOrQueue(container, kind == InvoiceKind::sale ? QueueKind::sale : QueueKind::purchase,
                                       std::move(payload));
    SaveResult result{SaveResult::Outcome::saved, {}};
    try {
        co_await update(container, kind, *id, std::move(payload));
    } catch (const ApiException& e) {
        result = {SaveResult::Outcome::failed,
                  e.isNetworkError() ? QStringLiteral("يتطلب تعديل الفاتورة اتصالًا بالإنترنت.") : errorText(e)};
    } catch (...) {
        result = SaveResult::failure(std::current_exception());
    }
    co_return result;
}

} // namespace kavo::invoice
