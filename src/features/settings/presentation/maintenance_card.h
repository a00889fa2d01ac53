#pragma once

#include "shared/models/settings_records.h"
#include "shared/theme/icons.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class BusyButton;
class ProviderContainer;
class QLabel;
class QVBoxLayout;

// The backup and maintenance tools of the settings screen: export a backup to a file, restore one
// from a picked file, and reset the operational data after the administrator's password. Each tool
// disables only its own button; they share one error box. Kept for the screen's life.
class MaintenanceCard : public QWidget {
    Q_OBJECT
public:
    // `reload` runs after a restore or a reset (the screen reloads its answer).
    MaintenanceCard(ProviderContainer& container, std::function<void()> reload, QWidget* parent = nullptr);

    void setOverview(const MaintenanceOverviewEntity& maintenance);

    BusyButton* exportButton() const { return m_export; }
    BusyButton* restoreButton() const { return m_restore; }
    BusyButton* resetButton() const { return m_reset; }
    QLabel* errorBox() const { return m_error; }

private:
    QCoro::Task<void> exportBackup();
    QCoro::Task<void> restoreBackup();
    QCoro::Task<void> confirmResetData();
    void setError(const QString& text);
    // Ends a restore or a reset: the button free again, then the failure in the box, or the
    // message and a reload.
    void finishTool(BusyButton* button, const std::optional<QString>& failure, const QString& done);

    ProviderContainer& m_container;
    std::function<void()> m_reload;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_figures = nullptr;
    QWidget* m_targets = nullptr;
    BusyButton* m_export = nullptr;
    BusyButton* m_restore = nullptr;
    BusyButton* m_reset = nullptr;
    QLabel* m_error = nullptr;
};
