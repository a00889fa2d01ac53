#pragma once

#include "shared/models/party_records.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <cstdint>

// One client: totals and collection, a short summary, contact data, notes, and the client's sales
// (which open the sale's details for a user who may view sales). The edit button opens the form.
class ClientDetailsPage : public Page {
    Q_OBJECT
public:
    ClientDetailsPage(const PageContext& context, std::int64_t id, QWidget* parent = nullptr);

protected:
    void render() override;

private:
    void reload();
    QWidget* buildContent(const ClientEntity& client);

    std::int64_t m_id;
    PendingLoad<ClientEntity> m_load;
};
