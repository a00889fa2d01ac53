#pragma once

#include <QIcon>
#include <QPushButton>

#include <memory>

class Spinner;
class QTimer;

// A button that, while busy, is disabled and shows a small spinner. A button with an icon keeps
// its label and spins in its icon's place; one without an icon shows the spinner instead of its
// text.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    // `filled` picks the theme's filled style (a white spinner) over the outlined one; the spinner
    // is `spinnerDiameter` pixels across.
    BusyButton(const QString& text, bool filled = true, QWidget* parent = nullptr, int spinnerDiameter = 20);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    QString label() const { return m_text; }
    // The angle of the ring that stands in the icon's place, in degrees.
    int spinnerAngle() const { return m_angle; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor spinnerColor() const;
    bool spinsInIcon() const { return m_busy && !m_icon.isNull(); }

    QString m_text;
    Spinner* m_spinner;
    int m_diameter;
    bool m_busy = false;
    // While spinning in the icon's place: the icon and its size to give back afterwards.
    QIcon m_icon;
    QSize m_iconSize;
    QTimer* m_ticker;
    int m_angle = 0;
    std::shared_ptr<int> m_ringAngle; // read by the ring in the icon's place at each paint
};
