#pragma once

#include "shared/models/catalogue_records.h"

#include <QAbstractButton>

// One product of the list: name, status, SKU, badges and its stock gauge against the largest
// shown quantity. A button as far as mouse, keyboard and screen readers go: clicked() opens it.
class ProductCard : public QAbstractButton {
    Q_OBJECT
public:
    ProductCard(const ProductEntity& product, double largestQuantity, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
