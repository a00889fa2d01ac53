#pragma once

#include "shared/models/party_records.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <cstdint>

// One supplier: the server's totals, the contact data and the purchase orders, with the way to
// the edit form. It checks no right itself: only the suppliers list leads here.
class SupplierDetailsPage : public Page {
    Q_OBJECT
public:
    SupplierDetailsPage(const PageContext& context, std::int64_t id, QWidget* parent = nullptr);

protected:
    void render() override;

private:
    void reload();
    QWidget* buildContent(const SupplierEntity& supplier);

    std::int64_t m_id;
    PendingLoad<SupplierEntity> m_load;
};
