#pragma once

#include "features/cash/presentation/cash_logic.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <cstdint>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class SearchField;

// One cash account: balance and manager, the direction of its money, its totals, the movement
// filters, the movements, and the deposit and withdrawal buttons. On a server without the details
// route it shows the summary of the account record the list handed over, and says so.
class CashAccountDetailsPage : public Page {
    Q_OBJECT
public:
    CashAccountDetailsPage(const PageContext& context, std::int64_t id, std::optional<CashAccountEntity> account,
                           QWidget* parent = nullptr);

    struct Loaded {
        CashAccountDetailsEntity details;
        bool summaryOnly = false;
    };

private:
    void render() override;
    void reload();
    void clearFilters();
    QCoro::Task<void> showTransactionDialog(QString type);

    QWidget* buildContent(const Loaded& loaded);
    QWidget* introCard(const CashAccountDetailsEntity& details);
    QWidget* directionCards(const CashAccountDetailsEntity& details);
    QWidget* summaryCard(const CashAccountDetailsEntity& details);
    QWidget* buildFilters();

    std::int64_t m_id;
    std::optional<CashAccountEntity> m_account;
    PendingLoad<Loaded> m_load;
    QString m_category;
    // The filters outlive each drawing, with what the user typed.
    QPointer<QWidget> m_filters;
    SearchField* m_search = nullptr;
    QComboBox* m_categoryBox = nullptr;
    QLineEdit* m_dateFrom = nullptr;
    QLineEdit* m_dateTo = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_clear = nullptr;
};
