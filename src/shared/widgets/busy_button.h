#pragma once

#include <QPushButton>

class Spinner;

// A button that, while busy, is disabled and shows a small spinner instead of its text.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    // `filled` picks the theme's filled style (a white spinner) over the outlined one; the spinner
    // is `spinnerDiameter` pixels across.
    BusyButton(const QString& text, bool filled = true, QWidget* parent = nullptr, int spinnerDiameter = 20);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    QString label() const { return m_text; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
    Spinner* m_spinner;
    bool m_busy = false;
};
