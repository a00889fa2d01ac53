#pragma once

#include "features/products/presentation/products_list_logic.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QCoro/QCoroTask>

class LongList;

// The catalogue: the first page of products with its figures, a server search, a barcode scan that
// opens a product, two stock filters (one at a time) and three sorts. Only the cards near the view
// are built; the head (figures, search, scan, chips) is row 0.
class ProductsPage : public Page {
    Q_OBJECT
public:
    explicit ProductsPage(const PageContext& context, QWidget* parent = nullptr);

protected:
    void render() override;

private:
    void load(const QString& search = QString());
    QCoro::Task<void> scanAndOpenProduct();
    QWidget* buildRow(int row);
    QWidget* headRow();
    QWidget* chipsRow(const kavo::products::ProductsFigures& figures);
    QWidget* productCard(const ProductEntity& product);

    PendingLoad<kavo::PaginatedList<ProductEntity>> m_load;
    LongList* m_list;
    // What the rows are built from: the loaded page's figures, the products after the filter and
    // the sort, and the largest shown quantity (the gauges' scale).
    kavo::products::ProductsFigures m_figures;
    QList<ProductEntity> m_shown;
    double m_largest = 0;
    QString m_searchText;
    kavo::products::StockFilter m_filter;
    kavo::products::ProductsSort m_sort = kavo::products::ProductsSort::name;
};
