#pragma once

#include <QComboBox>

class QStandardItemModel;

// The product drop-down of an invoice line, over the products model that every line of the form
// shares. A form may hold hundreds of lines over hundreds of products: the list that pops up is
// made when it is first opened (by mouse, keyboard or a screen reader's action), not by each
// line as the form is built and styled, and the drop-down's size never measures the products'
// names. Closed, it steps through the products with the arrow keys as any drop-down does.
class ProductSelector : public QComboBox {
    Q_OBJECT
public:
    explicit ProductSelector(QStandardItemModel* products, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    bool popupMade() const;

    mutable QSize m_sizeHint;
};
