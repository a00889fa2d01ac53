#pragma once

#include "features/settings/presentation/settings_logic.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <array>
#include <functional>

class BusyButton;
class LabelledField;
class ProviderContainer;
class QComboBox;
class QLabel;
class QPushButton;

// The printing and label settings of the settings screen: filled from every settings answer, saved
// as one request with all its keys. Kept for the screen's life, so what is typed survives redraws.
class PrintingSettingsCard : public QWidget {
    Q_OBJECT
public:
    // `saved` runs after a successful save (the screen reloads).
    PrintingSettingsCard(ProviderContainer& container, std::function<void()> saved, QWidget* parent = nullptr);

    void hydrate(const PrintingSettingsEntity& printing);
    kavo::settings::PrintingForm form() const;

    LabelledField* textField(kavo::settings::PrintingForm::Text which) const { return m_texts[which]; }
    LabelledField* integerField(kavo::settings::PrintingForm::Integer which) const { return m_integers[which]; }
    QPushButton* chip(kavo::settings::PrintingForm::Flag which) const { return m_chips[which]; }
    QComboBox* modeBox() const { return m_mode; }
    BusyButton* saveButton() const { return m_save; }
    QLabel* errorBox() const { return m_error; }

private:
    bool validate();
    QCoro::Task<void> save();

    ProviderContainer& m_container;
    std::function<void()> m_saved;
    std::array<LabelledField*, kavo::settings::PrintingForm::textCount> m_texts{};
    std::array<LabelledField*, kavo::settings::PrintingForm::integerCount> m_integers{};
    std::array<QPushButton*, kavo::settings::PrintingForm::flagCount> m_chips{};
    QComboBox* m_mode = nullptr;
    QString m_modeValue = QStringLiteral("a4");
    QLabel* m_error = nullptr;
    BusyButton* m_save = nullptr;
};
