#pragma once

#include "shared/theme/icons.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;

// One stat tile of an intro card: plain data.
struct IntroStat {
    QString label;
    QString value;
};

// The gradient card at the top of a screen: icon tile, title, subtitle, an optional trailing view
// beside the title, and one tile per stat (no stat row when there are none).
class PageIntroCard : public QWidget {
    Q_OBJECT
public:
    PageIntroCard(const QString& title, const QString& subtitle, kavo::IconKind icon, std::vector<IntroStat> stats,
                  QWidget* trailing, QColor startColor, QColor endColor, QWidget* parent = nullptr);

    // For figures that follow typing: the value of the stat at `index` (in the given order).
    void setStatValue(int index, const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_start;
    QColor m_end;
    std::vector<QLabel*> m_statValues;
};
