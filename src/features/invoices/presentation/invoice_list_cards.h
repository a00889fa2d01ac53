#pragma once

#include "features/invoices/presentation/invoice_list_logic.h"

#include "shared/widgets/tap_card.h"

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
