#pragma once

#include "shared/models/json_read.h"
#include "shared/models/party_records.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

class LongList;

// The suppliers: how many, what was bought and what is owed, a server search, the way to a new
// supplier and to each supplier's profile. F5 reloads with the search trimmed. It checks no right
// itself: only links shown to users who manage suppliers lead here.
class SuppliersPage : public Page {
    Q_OBJECT
public:
    explicit SuppliersPage(const PageContext& context, QWidget* parent = nullptr);

protected:
    void render() override;

private:
    void load(const QString& search = QString());
    QWidget* buildRow(int row);
    QWidget* headRow();

    PendingLoad<kavo::PaginatedList<SupplierEntity>> m_load;
    // Only the cards near the view are built; the head (figures, search) is row 0.
    LongList* m_list;
    QString m_search;
};
