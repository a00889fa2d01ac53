#pragma once

#include "features/products/presentation/products_list_logic.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QScrollArea>


// The catalogue: the first page of products with its figures, a server search, a barcode scan that
// opens a product, two stock filters (one at a time) and three sorts.
class ProductsPage : public Page {
    Q_OBJECT
public:
    explicit ProductsPage(const PageContext& context, QWidget* parent = nullptr);

protected:
    void render() override;

private:
    void load(const QString& search = QString());
    QCoro::Task<void> scanAndOpenProduct();
    QWidget* content(const kavo::PaginatedList<ProductEntity>& page);
    QWidget* chipsRow(const kavo::products::ProductsFigures& figures);

    PendingLoad<kavo::PaginatedList<ProductEntity>> m_load;
    QString m_searchText;
    kavo::products::StockFilter m_filter;
    kavo::products::ProductsSort m_sort = kavo::products::ProductsSort::name;
    QPointer<QScrollArea> m_scroll; // gone once a loading or error view replaced it
};
