#pragma once

#include "features/products/presentation/product_details_load.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QCoro/QCoroTask>

#include <cstdint>

// One product: stock health, identity, the Code 128 and QR previews with copy and print, and the
// way to its serial numbers.
class ProductDetailsPage : public Page {
    Q_OBJECT
public:
    ProductDetailsPage(const PageContext& context, std::int64_t id, QWidget* parent = nullptr);

protected:
    void render() override;

private:
    void reload();
    bool canManageSerials() const;
    QWidget* content(const ProductDetailsData& data);
    QWidget* codeTools(const ProductDetailsData& data);
    QWidget* serialsCard(const ProductDetailsData& data, bool offered);
    QCoro::Task<void> openSerials();
    void copyValue(const QString& value, const QString& label);
    void openUrl(const QString& address);

    std::int64_t m_id;
    PendingLoad<ProductDetailsData> m_load;
};
