#include "features/invoices/presentation/invoice_save.h"

#include "shared/errors/error_text.h"
#include "shared/network/api_exception.h"

namespace kavo::invoice {

QCoro::Task<SaveResult> saveInvoice(ProviderContainer& container, InvoiceKind kind, InvoiceUpdate update,
                                    std::optional<std::int64_t> id, Json payload)
{
    // A new invoice: posted, or queued when the server is out of reach; a failed queueing too
    // comes back as a failure, so the form keeps its input and says why.
    if (!id)
        co_return co_await saveOrQueue(container, kind == InvoiceKind::sale ? QueueKind::sale : QueueKind::purchase,
                                       std::move(payload));
    SaveResult result{SaveResult::Outcome::saved, {}};
    try {
        co_await update(container, *id, std::move(payload));
    } catch (const ApiException& e) {
        result = {SaveResult::Outcome::failed,
                  e.isNetworkError() ? QStringLiteral("يتطلب تعديل الفاتورة اتصالًا بالإنترنت.") : errorText(e)};
    } catch (...) {
        result = SaveResult::failure(std::current_exception());
    }
    co_return result;
}

} // namespace kavo::invoice
