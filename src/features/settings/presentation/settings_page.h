#pragma once

#include "shared/models/settings_records.h"
#include "shared/widgets/kept_parts.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QCoro/QCoroTask>
#include <QSet>

#include <cstdint>

class BusyButton;
class LabelledField;
class MaintenanceCard;
class PrintingSettingsCard;
class QLabel;
class SectionCard;

// The administrator's settings: the company's figures, the own password, the managed users, the
// printing and label settings and the backup and maintenance tools, all from one settings answer.
class SettingsPage : public Page {
    Q_OBJECT
public:
    explicit SettingsPage(const PageContext& context, QWidget* parent = nullptr);

    PrintingSettingsCard* printingCard() const { return m_printing; }
    MaintenanceCard* maintenanceCard() const { return m_maintenance; }

private:
    void render() override;
    void reload();

    QWidget* buildContent(const SettingsOverviewEntity& overview);
    QWidget* introCard(const SettingsSummaryEntity& summary);
    QWidget* overviewCards(const SettingsOverviewEntity& overview);
    QWidget* usersSection(const QList<ManagedUserEntity>& users);
    QWidget* userCard(const ManagedUserEntity& user);
    SectionCard* buildPasswordCard();

    QCoro::Task<void> changePassword();
    QCoro::Task<void> openUserForm(QString location);
    QCoro::Task<void> deleteUser(ManagedUserEntity user);

    PendingLoad<SettingsOverviewEntity> m_load;
    // The sections that keep what was typed live as long as the page; a redraw only moves them.
    KeptParts m_kept{this};
    SectionCard* m_passwordCard = nullptr;
    LabelledField* m_newPassword = nullptr;
    LabelledField* m_confirmPassword = nullptr;
    QLabel* m_passwordError = nullptr;
    BusyButton* m_changePassword = nullptr;
    PrintingSettingsCard* m_printing = nullptr;
    SectionCard* m_printingCard = nullptr;
    MaintenanceCard* m_maintenance = nullptr;
    SectionCard* m_maintenanceCard = nullptr;
    // Users whose DELETE is on its way: confirming again sends no second one.
    QSet<std::int64_t> m_deleting;
};
