#pragma once

#include "features/clients/presentation/clients_logic.h"
#include "shared/models/json_read.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

class LongList;

// The clients: figures over the loaded page, a server search, the arrears filter, three orders,
// the way to a new client and to each client's details. F5 reloads with the search trimmed.
class ClientsPage : public Page {
    Q_OBJECT
public:
    explicit ClientsPage(const PageContext& context, QWidget* parent = nullptr);

protected:
    void render() override;

private:
    void load(const QString& search = QString());
    QWidget* buildRow(int row);
    QWidget* headRow();

    PendingLoad<kavo::PaginatedList<ClientEntity>> m_load;
    // Only the cards near the view are built; the head (figures, search, filters) is row 0.
    LongList* m_list;
    QList<ClientEntity> m_shown; // the loaded clients after the filter and the order
    QString m_search;
    bool m_arrearsOnly = false;
    kavo::clients::ClientsSort m_sort = kavo::clients::ClientsSort::name;
};
