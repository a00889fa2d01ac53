#pragma once

#include "shared/theme/app_theme.h"

#include <QColor>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <map>
#include <optional>

// Plain text (never rich text) wrapped to the width, at most `maxLines` lines with the last one cut
// by an ellipsis (0: no limit), with a line height of `lineHeight` times the font's. A QLabel can do
// neither the line limit nor the line height without markup. The text goes through displayText, as
// a label's does.
class ClampedLabel : public QWidget {
    Q_OBJECT
public:
    ClampedLabel(const QString& text, kavo::theme::TextRole role, int weight, const QColor& color, int maxLines = 0,
                 double lineHeight = 1.0, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setMaxLines(int lines);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Draws the lines into `rect` of another widget's painter, as the label draws them at that size:
    // a card that draws its texts itself keeps this label only to measure them.
    void paintAt(QPainter& painter, const QRect& rect) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Line {
        QString text;
        qreal y;
    };
    // The lines at `width`, laid out once per width: layouts ask for the height at a few widths
    // again and again, and shaping Arabic text is the costly part.
    const QList<Line>& lines(int width) const;
    QList<Line> layOut(int width) const;
    // What every label of the same text, font and limits has laid out.
    struct Kept;
    Kept& kept() const;

    QString m_text;
    QColor m_color;
    int m_maxLines;
    double m_lineHeight;
    mutable std::map<int, QList<Line>> m_laidOut;
    // The preferred size, asked for by every layout pass: measuring the whole text on one line
    // shapes it each time.
    mutable std::optional<QSize> m_sizeHint;
};
