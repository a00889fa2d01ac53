#pragma once

#include "features/invoices/presentation/invoice_lines.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class SoftBadge;

// One line of an invoice form: the product selector, quantity, unit price, the line's total and a
// remove button while the form holds more than one line. It keeps no line of its own: the form
// hands it the line at its position and hears every change the user makes.
class InvoiceLineEditor : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(std::optional<std::int64_t>)> productChosen;
        std::function<void(const QString&)> quantityEdited;
        std::function<void(const QString&)> priceEdited;
        std::function<void()> remove;
    };

    // `products` is the selector's model, shared by every line of the form.
    InvoiceLineEditor(QStandardItemModel* products, Actions actions, QWidget* parent = nullptr);

    // Shows `line`; a product that is not offered shows no choice and stays on the line.
    void showLine(const kavo::invoice::InvoiceLine& line, bool removable);
    void showTotal(double total);

    QComboBox* productSelector() const { return m_product; }
    QLineEdit* quantityField() const { return m_quantity; }
    QLineEdit* priceField() const { return m_price; }
    QPushButton* removeButton() const { return m_remove; }
    SoftBadge* totalBadge() const { return m_total; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Actions m_actions;
    QComboBox* m_product;
    QLineEdit* m_quantity;
    QLineEdit* m_price;
    SoftBadge* m_total;
    QPushButton* m_remove;
};
