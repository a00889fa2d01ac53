#pragma once

#include "shared/theme/icons.h"

#include <QWidget>

// An icon on a rounded tinted square, as used at the head of intro and insight cards.
class IconTile : public QWidget {
    Q_OBJECT
public:
    IconTile(kavo::IconKind kind, QColor iconColor, QColor background, int side = 44, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_side, m_side}; }
    // For a card whose colour follows its figures.
    void setColors(QColor iconColor, QColor background);
    kavo::IconKind kind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kavo::IconKind m_kind;
    QColor m_iconColor;
    QColor m_background;
    int m_side;
};
