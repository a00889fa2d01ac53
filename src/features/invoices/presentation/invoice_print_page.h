#pragma once

#include "shared/models/invoice_records.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <cstdint>

// The server's print data of one sale or purchase invoice, shown for review; it prints nothing.
class InvoicePrintPage : public Page {
    Q_OBJECT
public:
    // `kind` "purchase" is a purchase invoice; any other kind is a sale.
    InvoicePrintPage(const PageContext& context, const QString& kind, std::int64_t id, QWidget* parent = nullptr);

protected:
    void render() override;

private:
    bool canOpenPrint() const;
    QCoro::Task<InvoicePrintEntity> loadInvoice();
    void reload();

    QString m_kind;
    std::int64_t m_id;
    PendingLoad<InvoicePrintEntity> m_load;
};
