#pragma once

#include "features/invoices/presentation/invoice_list_logic.h"

#include "shared/widgets/tap_card.h"

#include <QFrame>

class QPushButton;
class QVBoxLayout;
class SoftBadge;

// One server invoice in a list: party and status, number and date, the three amounts, the paid
// ratio with its bar, and the edit button when editing is allowed.
class InvoiceSummaryCard : public TapCard {
    Q_OBJECT
public:
    InvoiceSummaryCard(const kavo::invoices::InvoiceCardModel& model, bool editable, QWidget* parent = nullptr);
    const kavo::invoices::InvoiceCardModel& model() const { return m_model; }
    QPushButton* editButton() const { return m_edit; }

Q_SIGNALS:
    void editRequested();

private:
    kavo::invoices::InvoiceCardModel m_model;
    QPushButton* m_edit = nullptr;
};

// One invoice waiting in the offline queue; it opens nothing.
class QueuedInvoiceCard : public QFrame {
    Q_OBJECT
public:
    explicit QueuedInvoiceCard(const kavo::invoices::QueuedCardModel& model, QWidget* parent = nullptr);
    const kavo::invoices::QueuedCardModel& model() const { return m_model; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kavo::invoices::QueuedCardModel m_model;
};

// The list's synchronisation box: its title, "sync now" and "manage", the waiting and conflict
// counts and the last message.
class InvoiceSyncPanel : public QFrame {
    Q_OBJECT
public:
    explicit InvoiceSyncPanel(const kavo::invoices::SyncPanelModel& model, QWidget* parent = nullptr);
    const kavo::invoices::SyncPanelModel& model() const { return m_model; }

Q_SIGNALS:
    void syncRequested();
    void manageRequested();

private:
    kavo::invoices::SyncPanelModel m_model;
};

// The queued invoices in queue order. A new list changes only the cards that draw differently:
// the others are kept as they are.
class QueuedCardList : public QWidget {
    Q_OBJECT
public:
    explicit QueuedCardList(QWidget* parent = nullptr);
    void setCards(const QList<kavo::invoices::QueuedCardModel>& models);
    qsizetype count() const { return m_cards.size(); }
    // How many cards the last setCards() made (the rest were kept).
    int lastBuilt() const { return m_lastBuilt; }

private:
    QVBoxLayout* m_column;
    QList<QueuedInvoiceCard*> m_cards;
    int m_lastBuilt = 0;
};
