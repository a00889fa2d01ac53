#pragma once

#include "features/invoices/presentation/invoice_list_logic.h"

#include <QAbstractButton>

class QPushButton;
class SoftBadge;

// A white card that opens something when clicked, pressed with Enter or Space, or activated by a
// screen reader (its accessible press action is the click).
class TappableCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit TappableCard(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// One server invoice in a list: party and status, number and date, the three amounts, the paid
// ratio with its bar, and the edit button when editing is allowed.
class InvoiceSummaryCard : public TappableCard {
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

namespace kavo {
// Badges in rows that wrap.
QWidget* makeBadgeFlow(const QList<SoftBadge*>& badges, QWidget* parent = nullptr);
}
