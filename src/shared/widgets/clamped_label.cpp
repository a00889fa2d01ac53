/*
 * Wraps, cuts and draws plain text itself. Measuring and painting both go through lines(), which
 * looks in the label's own cache, then in one shared by all labels of the same Shape, and calls
 * layOut() only when both miss. Whatever changes the wrapping must clear m_laidOut and m_sizeHint
 * and call updateGeometry(); the shared entries need no clearing, as a changed label looks up
 * another key.
 */
#include "shared/widgets/clamped_label.h"

#include "shared/widgets/controls.h"
#include "shared/widgets/kept_by_text.h"

#include <QEvent>
#include <QHashFunctions>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace {

// What a clamped label lays out depends only on what it shows and how.
struct Shape {
    // The colour is left out on purpose: it changes no line, so labels of different colours share
    // one entry. Anything new that affects the wrapping has to be added here, or labels would get
    // each other's lines.
    QString text;
    QFont font;
    int maxLines = 0;
    double lineHeight = 1.0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    int dpiY = 0;
    bool operator==(const Shape&) const = default;
};

// Line height, direction and density are not hashed; shapes differing only in those collide, and
// operator== tells them apart.
struct ShapeHash {
    size_t operator()(const Shape& s) const { return qHashMulti(0, s.text, s.font, s.maxLines); }
};

} // namespace

// The preferred size and the lines at each width, kept for the whole application.
struct ClampedLabel::Kept {
    std::optional<QSize> sizeHint;
    std::map<int, QList<Line>> laidOut;
};

ClampedLabel::Kept& ClampedLabel::kept() const
{
    static kavo::KeptByText<Shape, Kept, ShapeHash> all(2048);
    return all[Shape{m_text, font(), m_maxLines, m_lineHeight, layoutDirection(), logicalDpiY()}];
}

ClampedLabel::ClampedLabel(const QString& text, kavo::theme::TextRole role, int weight, const QColor& color, int maxLines,
                           double lineHeight, QWidget* parent)
    : QWidget(parent), m_text(kavo::displayText(text)), m_color(color), m_maxLines(maxLines), m_lineHeight(lineHeight)
{
    setFont(kavo::theme::font(role, weight));
    setAccessibleName(m_text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Clicks pass through to the widget underneath, so a label lying on a clickable card doesn't
    // swallow them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ClampedLabel::setText(const QString& text)
{
    // Compared after displayText, so two long texts that differ only beyond its cut count as the
    // same and cause no new layout.
    const QString shown = kavo::displayText(text);
    if (shown == m_text)
        return;
    // Named by its text, it takes the new one; a name given to it otherwise stays, as a QLabel's.
    if (accessibleName() == m_text)
        setAccessibleName(shown);
    m_text = shown;
    m_laidOut.clear();
    m_sizeHint.reset();
    updateGeometry();
    update();
}

void ClampedLabel::setMaxLines(int lines)
{
    if (lines == m_maxLines)
        return;
    m_maxLines = lines;
    m_laidOut.clear();
    m_sizeHint.reset();
    updateGeometry();
    update();
}

const QList<ClampedLabel::Line>& ClampedLabel::lines(int width) const
{
    auto it = m_laidOut.find(width);
    if (it == m_laidOut.end()) {
        // At most eight widths are kept, and a ninth empties the whole map. A reference returned
        // by an earlier call is then dead, so don't hold one across another call.
        if (m_laidOut.size() >= 8)
            m_laidOut.clear();
        std::map<int, QList<Line>>& kept = this->kept().laidOut;
        auto at = kept.find(width);
        if (at == kept.end()) {
            if (kept.size() >= 8)
                kept.clear();
            at = kept.emplace(width, layOut(width)).first;
        }
        // The label keeps its own QList, which shares its data with the cached one, so its lines
        // outlive a clearing of the shared map.
        it = m_laidOut.emplace(width, at->second).first;
    }
    return it->second;
}

QList<ClampedLabel::Line> ClampedLabel::layOut(int width) const
{
    QList<Line> out;
    if (width <= 0 || m_text.isEmpty())
        return out;
    const QFontMetricsF fm(font());
    const qreal step = fm.height() * m_lineHeight;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    // Each paragraph of the text wraps on its own.
    const QStringList paragraphs = m_text.split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        QTextLayout layout(paragraphs[p], font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // With a limit of 2 and one line already out, this is the last; a limit of 0 never
            // makes a line the last.
            const bool last = m_maxLines > 0 && out.size() + 1 == m_maxLines;
            QString text = paragraphs[p].mid(line.textStart(), line.textLength());
            // Text is left over if this paragraph goes on or another one follows.
            const bool more = line.textStart() + line.textLength() < paragraphs[p].size() || p + 1 < paragraphs.size();
            // The rest of the paragraph is elided, not just this line, so the cut falls where the
            // width ends. The added " …" shows that paragraphs follow even when this one fits in
            // full.
            if (last && more)
                text = fm.elidedText(paragraphs[p].mid(line.textStart()) + QStringLiteral(" …"), Qt::ElideRight, width);
            out.push_back({text, out.size() * step});
            if (last) {
                layout.endLayout();
                return out;
            }
        }
        layout.endLayout();
        if (paragraphs[p].isEmpty())
            out.push_back({QString(), out.size() * step});
    }
    return out;
}

int ClampedLabel::heightForWidth(int width) const
{
    const QFontMetricsF fm(font());
    const qsizetype n = std::max<qsizetype>(1, lines(width).size());
    // The last line takes only the font's height, without the extra spacing. With a font height of
    // 20, a line height of 1.5 and three lines, the tops are at 0, 30 and 60 and the result is 80,
    // not 90. Empty text still takes one line.
    return static_cast<int>(std::ceil(fm.height() * (m_lineHeight * (n - 1) + 1)));
}

QSize ClampedLabel::sizeHint() const
{
    if (!m_sizeHint)
        m_sizeHint = kept().sizeHint;
    if (!m_sizeHint) {
        const QFontMetricsF fm(font());
        // An advance of 118.4 gives 119 + 2 = 121, while one of 500 is held to 360 and wraps.
        const int width = std::min(360, static_cast<int>(std::ceil(fm.horizontalAdvance(m_text))) + 2);
        m_sizeHint = QSize(width, heightForWidth(width));
        kept().sizeHint = m_sizeHint;
    }
    return *m_sizeHint;
}

QSize ClampedLabel::minimumSizeHint() const
{
    // Lets a layout squeeze the label down to 40 pixels, or less for a shorter text; the height
    // needed there comes from heightForWidth().
    return {std::min(sizeHint().width(), 40), QFontMetrics(font()).height()};
}

void ClampedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintAt(p, rect());
}

void ClampedLabel::paintAt(QPainter& painter, const QRect& rect) const
{
    // The painter may belong to another widget, so its pen and font are put back at the end.
    painter.save();
    painter.setPen(m_color);
    painter.setFont(font());
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading | Qt::AlignTop);
    const QFontMetricsF fm(font());
    // Asking by the rectangle's width reuses the lines measured for it; TextSingleLine keeps
    // drawText from breaking them again.
    for (const Line& line : lines(rect.width()))
        painter.drawText(QRectF(rect.x(), rect.y() + line.y, rect.width(), fm.height()),
                         int(align) | Qt::TextSingleLine, line.text);
    painter.restore();
}

void ClampedLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        m_laidOut.clear();
        m_sizeHint.reset();
        updateGeometry();
    }
}
