#pragma once

#include "shared/models/catalogue_records.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QScrollArea>

#include <cstdint>


// The serial numbers of one product: counts, a server search, a status filter, and adding,
// editing, copying and deleting codes. Every change goes to the server at once.
class ProductSerialsPage : public Page {
    Q_OBJECT
public:
    ProductSerialsPage(const PageContext& context, std::int64_t productId, QWidget* parent = nullptr);

protected:
    void render() override;

private:
    void reload();
    QWidget* content(const ProductSerialsResult& result);
    QWidget* serialCard(const ProductSerialEntity& serial);
    QCoro::Task<void> createSerial();
    QCoro::Task<void> editSerial(ProductSerialEntity serial);
    QCoro::Task<void> deleteSerial(ProductSerialEntity serial);
    void copyCode(const QString& code);
    // Runs a change; on success the confirmation and a reload, on failure the error's text.
    QCoro::Task<void> change(QCoro::Task<void> call, QString done);

    std::int64_t m_productId;
    PendingLoad<ProductSerialsResult> m_load;
    QString m_searchText;
    QString m_statusFilter;
};
