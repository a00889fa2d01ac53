#pragma once

#include "features/settings/presentation/managed_user_logic.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>

class BusyButton;
class LabelledField;
class QComboBox;
class QLabel;
class QVBoxLayout;

// Creates a managed user (without an id) or edits one: names, role, password and the permissions
// chosen from the server's groups. Closes itself after a successful save.
class ManagedUserFormPage : public Page {
    Q_OBJECT
public:
    // What the form loads before it can be filled in.
    struct Loaded {
        SettingsOverviewEntity overview;
        std::optional<ManagedUserEntity> user;
    };

    ManagedUserFormPage(const PageContext& context, std::optional<std::int64_t> userId, QWidget* parent = nullptr);

private:
    void render() override;
    void loadData();
    QCoro::Task<void> save();
    void buildForm();
    void fillPermissions();
    void showRole();
    bool validate();
    bool editing() const { return m_userId.has_value(); }

    std::optional<std::int64_t> m_userId;
    bool m_saving = false;
    // A failed load shows the error view; a failed save stays in the form.
    PendingLoad<Loaded> m_load;
    std::optional<QString> m_loadError;
    QString m_saveError;
    QString m_role = kavo::users::salesRole;
    QList<PermissionGroupEntity> m_groups;
    QStringList m_selected;
    kavo::users::UserSave m_save;

    QWidget* m_form = nullptr;
    LabelledField* m_username = nullptr;
    LabelledField* m_fullName = nullptr;
    QComboBox* m_roleBox = nullptr;
    LabelledField* m_password = nullptr;
    LabelledField* m_confirmation = nullptr;
    QLabel* m_adminNote = nullptr;
    QWidget* m_chips = nullptr;
    QVBoxLayout* m_formColumn = nullptr;
    QLabel* m_error = nullptr;
    BusyButton* m_saveButton = nullptr;
};
