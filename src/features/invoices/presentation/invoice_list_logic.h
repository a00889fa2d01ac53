#pragma once

#include "shared/models/invoice_records.h"
#include "shared/offline/offline_models.h"
#include "shared/widgets/queued_card_models.h"

#include <QColor>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What the sales and purchases lists show, without widgets: the payment filters, the figures, and
// the models of the invoice cards, the queued cards and the synchronisation panel.
namespace kavo::invoices {

// The payment filter chips of both lists, in chip order.
enum class SalesFilter { all, pending, partial, paid };
enum class PurchasesFilter { all, pending, partial, paid };

// Remainders, the owing test and the paid ratios come from kavo::money (to the cent).

// The ratio as a whole percentage (halves away from zero) followed by "%".
QString wholePercentText(double ratio);

// An invoice that still owes never passes `paid`, whatever its status text says.
bool matchesSaleFilter(const SaleEntity& sale, SalesFilter filter);
bool matchesPurchaseFilter(const PurchaseEntity& purchase, PurchasesFilter filter);

// One chip: its text and the filter it stands for, in order.
template <class Filter>
struct FilterChip {
    QString text;
    Filter filter;
};
const std::vector<FilterChip<SalesFilter>>& salesFilterChips();
const std::vector<FilterChip<PurchasesFilter>>& purchasesFilterChips();

// The intro's figures (all loaded rows) and the metric row's (the rows that pass the filter).
struct ListFigures {
    std::int64_t serverTotal = 0;
    double invoiceTotal = 0.0;
    double paidTotal = 0.0;
    int shownCount = 0;
    double shownRemaining = 0.0;
};
ListFigures saleFigures(const kavo::PaginatedList<SaleEntity>& page, SalesFilter filter);
ListFigures purchaseFigures(const kavo::PaginatedList<PurchaseEntity>& page, PurchasesFilter filter);

// One server invoice's card.
struct InvoiceCardModel {
    std::int64_t id = 0;
    QString title;
    QString statusBadge;
    QString subtitle;
    QString totalBadge;
    QString paidBadge;
    QString remainingBadge;
    QString ratioLabel;
    QString ratioText;
    double ratio = 0.0;
    QColor barColor;
    QString route; // opened by a tap
    QString editRoute;

    friend bool operator==(const InvoiceCardModel&, const InvoiceCardModel&) = default;
};
InvoiceCardModel saleCard(const SaleEntity& sale);
InvoiceCardModel purchaseCard(const PurchaseEntity& purchase);

// One queued invoice's card.
QueuedCardModel queuedSaleCard(const QueuedSyncOperation& operation);
QueuedCardModel queuedPurchaseCard(const QueuedSyncOperation& operation);
QList<QueuedCardModel> queuedSaleCards(const OfflineSyncState& state);
QList<QueuedCardModel> queuedPurchaseCards(const OfflineSyncState& state);

// The synchronisation panel; absent while no operation of the kind waits or conflicts.
std::optional<SyncPanelModel> salesSyncPanel(const OfflineSyncState& state);
std::optional<SyncPanelModel> purchasesSyncPanel(const OfflineSyncState& state);

} // namespace kavo::invoices
