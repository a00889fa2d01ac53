#pragma once

#include "shared/models/catalogue_records.h"

#include "shared/widgets/tap_card.h"

// One product of the list: name, status, SKU, badges and its stock gauge against the largest
// shown quantity. A button as far as mouse, keyboard and screen readers go: clicked() opens it.
class ProductCard : public TapCard {
    Q_OBJECT
public:
    ProductCard(const ProductEntity& product, double largestQuantity, QWidget* parent = nullptr);
};
