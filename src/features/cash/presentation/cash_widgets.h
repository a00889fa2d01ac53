#pragma once

#include "features/cash/presentation/cash_logic.h"

#include <QWidget>

#include <vector>

class QBoxLayout;
class QLayout;

// The accounts list's totals and quick actions: from 720 the tiles (220 wide, wrapping) and the
// card (240 wide) stand in one row, 16 apart; below that each takes the full width, 12 apart.
// Its height is known for any width before it is laid out at that width (a long list measures
// its rows first).
class CashTotalsRow : public QWidget {
    Q_OBJECT
public:
    // Takes the tiles and the card (may be null) as children.
    CashTotalsRow(std::vector<QWidget*> tiles, QWidget* actions, QWidget* parent = nullptr);
    bool isWide() const { return m_wide; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(bool wide);

    std::vector<QWidget*> m_tiles;
    QWidget* m_actions;
    QWidget* m_tileHolder;
    QBoxLayout* m_row;
    bool m_wide = false;
};

// One movement of an account: direction icon, category and time, the signed amount, the
// description, the user and the category. Opens nothing.
QWidget* makeMovementCard(const kavo::cash::MovementCardModel& model);
