#pragma once

#include "features/invoices/presentation/invoice_list_logic.h"
#include "shared/theme/icons.h"
#include "shared/widgets/kept_parts.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class InvoiceSummaryCard;
class LongList;
class QToolButton;
class QueuedCardList;
class SearchField;
class SyncController;

// The body of the sales and purchases lists: intro figures, server search, payment chips, the add
// button, the synchronisation panel, the metric row, the queued invoices and the server's invoices.
// A change of the offline queue redraws only the panel and the queued cards, at most once per turn
// of the event loop, so a long synchronisation never rebuilds the list once per operation. The list
// builds only the rows near the view: one head row (figures, search, chips, add, panel, metrics,
// queue), then one row per server invoice that passes the filter.
class InvoiceListPage : public Page {
    Q_OBJECT
public:
    // One loaded invoice: its card and the filters (in chip order) it passes.
    struct Row {
        kavo::invoices::InvoiceCardModel card;
        std::array<bool, 4> passes{};
    };
    struct Content {
        std::array<kavo::invoices::ListFigures, 4> figures; // per filter, in chip order
        QList<Row> rows;
    };
    using Right = bool (*)(const AppUser*);

    // What tells the two lists apart.
    struct Setup {
        Right canView;
        Right canCreate;
        Right canEdit;
        QString forbiddenText;
        QString deniedText;
        QString loadingText;
        QString introTitle;
        QString introSubtitle;
        kavo::IconKind icon;
        QRgb gradientStart;
        QRgb gradientEnd;
        QString totalLabel;
        QString searchHint;
        QStringList chips;
        QString addText;
        QString addRoute;
        QString queuedHeading;
        QRgb metricColor;
        bool metricInCard;
        // The error view's retry: with the trimmed search text, or with none.
        bool retryWithSearch;
        std::function<QCoro::Task<Content>(ProviderContainer&, QString)> fetch;
        std::function<std::optional<kavo::SyncPanelModel>(const OfflineSyncState&)> panel;
        std::function<QList<kavo::QueuedCardModel>(const OfflineSyncState&)> queued;
    };

    int filterIndex() const { return m_filter; }
    SearchField* searchField() const { return m_search; }
    // How often a change of the queue has been drawn.
    int queueRedraws() const { return m_queueRedraws; }

protected:
    InvoiceListPage(const PageContext& context, Setup setup, QWidget* parent = nullptr);
    void render() override;

private:
    void load(const QString& search);
    QCoro::Task<void> refresh();
    QCoro::Task<void> openEdit(QString route);
    void scheduleQueueUpdate();
    void updateQueue();
    QWidget* buildRow(int row);
    QWidget* headRow();
    QWidget* metricRow(const kavo::invoices::ListFigures& shown);
    InvoiceSummaryCard* serverCard(const Row& row);

    Setup m_setup;
    SyncController& m_sync;
    PendingLoad<Content> m_load;
    int m_filter = 0;
    KeptParts m_kept{this};
    SearchField* m_search = nullptr;
    int m_queueRedraws = 0;
    LongList* m_list;
    // The loaded rows that pass the filter (indices into the load's rows), in the server's order.
    QList<int> m_shownRows;
    // The head's parts that change without a new load; null while the head is not built.
    QPointer<QWidget> m_panelSlot;
    QPointer<QWidget> m_queuedHeading;
    QPointer<QueuedCardList> m_queuedList;
    QPointer<QWidget> m_emptyCard;
    QPointer<QToolButton> m_refreshButton;
    bool m_syncing = false; // a refresh's synchronisation run is under way
    std::optional<kavo::SyncPanelModel> m_shownPanel;
    bool m_panelShown = false;
};
