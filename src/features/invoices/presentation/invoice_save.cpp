#include "features/invoices/presentation/invoice_save.h"

#include "shared/errors/error_text.h"
#include "shared/network/api_exception.h"
#include "shared/sync/save_or_queue.h"

namespace kavo::invoice {

QCoro::Task<SaveResult> saveInvoice(ProviderContainer& container, InvoiceKind kind, InvoiceUpdate update,
                                    std::optional<std::int64_t> id, Json payload)
{
    SaveResult result;
    try {
        if (id) {
            co_await update(container, *id, std::move(payload));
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
