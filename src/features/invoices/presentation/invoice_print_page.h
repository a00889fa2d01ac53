#pragma once

#include "shared/models/invoice_records.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <cstdint>
#include <functional>

// The server's print data of one sale or purchase invoice, shown for review; it prints nothing.
class InvoicePrintPage : public Page {
    Q_OBJECT
public:
    using Right = bool (*)(const AppUser*);

    // What tells the sale and purchase print views apart.
    struct Setup {
        Right canView;
        std::function<QCoro::Task<InvoicePrintEntity>(ProviderContainer&, std::int64_t)> fetch;
    };

protected:
    InvoicePrintPage(const PageContext& context, std::int64_t id, Setup setup, QWidget* parent = nullptr);
    void render() override;

private:
    bool canOpenPrint() const;
    void reload();

    std::int64_t m_id;
    Setup m_setup;
    PendingLoad<InvoicePrintEntity> m_load;
};
