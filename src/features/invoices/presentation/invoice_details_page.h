#pragma once

#include "features/invoices/presentation/invoice_details_logic.h"
#include "shared/theme/icons.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <cstdint>
#include <functional>

// One sale or purchase invoice: totals, paid and remaining figures, the summary, the notes, the
// lines, and the edit and print actions as the user's rights and the server allow.
class InvoiceDetailsPage : public Page {
    Q_OBJECT
public:
    struct Loaded {
        kavo::invoices::DetailsModel model;
        std::int64_t recordingUserId = 0;
    };
    using Right = bool (*)(const AppUser*);

    struct Setup {
        Right canView;
        Right canEdit;
        bool (*canPrint)(const AppUser*, std::int64_t recordingUserId);
        QString forbiddenText;
        QString deniedText;
        kavo::IconKind icon;
        kavo::IconKind paidIcon;      // the paid-ratio card
        kavo::IconKind remainingIcon; // the remaining-amount card
        QRgb lineAccent;
        std::function<QCoro::Task<Loaded>(ProviderContainer&, std::int64_t)> fetch;
    };

    std::int64_t id() const { return m_id; }

protected:
    InvoiceDetailsPage(const PageContext& context, std::int64_t id, Setup setup, QWidget* parent = nullptr);
    void render() override;

private:
    void reload();
    QCoro::Task<void> openEdit(QString route);
    QWidget* buildContent(const Loaded& loaded);

    std::int64_t m_id;
    Setup m_setup;
    PendingLoad<Loaded> m_load;
};

// A card for one invoice line: its number on a tinted tile, name and SKU, the line total, the
// quantity, price and description badges, and the description.
class InvoiceLineCard : public QWidget {
    Q_OBJECT
public:
    InvoiceLineCard(const kavo::invoices::LineCardModel& model, QColor accent, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
