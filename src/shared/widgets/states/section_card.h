#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>


// A white card of the theme with 18 units of inner space around one child.
class SectionCard : public QFrame {
    Q_OBJECT
public:
    explicit SectionCard(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }

private:
    QWidget* m_child;
};

// A pill with bold small text in `color` on the colour at 10 %; the text goes through displayText.
class SoftBadge : public QWidget {
    Q_OBJECT
public:
    SoftBadge(const QString& text, const QColor& color, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    // For figures that follow typing: changes the pill in place.
    void setText(const QString& text);
    void setColor(const QColor& color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    // Layouts ask often; a form may show hundreds of badges.
    mutable QSize m_sizeHint;
};

// Bold title, an optional subtitle (left out when blank) and an optional badge at the row's end.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `badge` (may be null).
    SectionHeader(const QString& title, const QString& subtitle, SoftBadge* badge = nullptr, QWidget* parent = nullptr);
};
