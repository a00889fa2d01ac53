#pragma once

#include <QPushButton>

class QVBoxLayout;

// A white card that opens something: the whole card is one button for the mouse, the keyboard
// (Space) and screen readers, named by its title. Content goes into column(); labels in it let
// clicks through. A card that opens nothing (setTappable(false)) ignores clicks and keys.
class TapCard : public QPushButton {
    Q_OBJECT
public:
    explicit TapCard(const QString& accessibleName, QWidget* parent = nullptr);
    QVBoxLayout* column() const { return m_column; }
    void setTappable(bool tappable);
    bool isTappable() const { return m_tappable; }
    // Lets clicks on the content reach the card and makes its shown figures its accessible
    // description; call after filling column().
    void finish();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column;
    bool m_tappable = true;
};
