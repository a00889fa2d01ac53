#include "shared/widgets/controls.h"

#include "shared/widgets/accessible_button.h"
#include "shared/widgets/kept_by_text.h"

#include <QFrame>
#include <QHashFunctions>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <utility>
#include <vector>

namespace kavo {
namespace {

template <class Button = QPushButton>
Button* button(const QString& text, const char* kind, QWidget* parent)
{
    auto* b = new Button(text, parent);
    b->setProperty("kavoKind", QLatin1String(kind));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A wrapping label is asked for its height at each width its layouts try, again and again as they
// are laid out, and for its preferred and least sizes, and a QLabel shapes its text afresh for
// every first answer (up to five times for the two sizes). What it answers depends only on what it
// shows and how, so the answers are kept for the whole application.
struct LabelShape {
    QString text;
    QFont font;
    QMargins margins;
    QSize minimum;
    QSize maximum;
    int margin = 0;
    int indent = 0;
    Qt::Alignment alignment;
    bool wordWrap = false;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    int frame = 0;
    int dpiX = 0;
    int dpiY = 0;
    bool operator==(const LabelShape&) const = default;
};

struct LabelShapeHash {
    size_t operator()(const LabelShape& s) const
    {
        return qHashMulti(0, s.text, s.font, s.wordWrap, s.indent, s.margin);
    }
};

struct LabelSizes {
    QSize hint;
    QSize least;
    bool hints = false;
    std::vector<std::pair<int, int>> heights; // (width, height), the last few widths asked
};

class WrappingLabel : public QLabel {
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override
    {
        LabelSizes* sizes = kept();
        if (!sizes)
            return QLabel::heightForWidth(width);
        for (const auto& [w, h] : sizes->heights)
            if (w == width)
                return h;
        const int height = QLabel::heightForWidth(width);
        if (sizes->heights.size() >= 6)
            sizes->heights.erase(sizes->heights.begin());
        sizes->heights.emplace_back(width, height);
        return height;
    }

    QSize sizeHint() const override { return hints().first; }
    QSize minimumSizeHint() const override { return hints().second; }

private:
    // The preferred and least sizes. QLabel keeps its own two until some changes of what it shows
    // (not a new least or greatest size): only its first answer is surely for what it shows now,
    // so only that one is kept for other labels.
    std::pair<QSize, QSize> hints() const
    {
        ensurePolished();
        LabelSizes* sizes = kept();
        if (sizes && sizes->hints)
            return {sizes->hint, sizes->least};
        const bool first = !m_hintsAsked;
        m_hintsAsked = true;
        const QSize least = QLabel::minimumSizeHint();
        const QSize hint = QLabel::sizeHint();
        if (sizes && first) {
            sizes->hint = hint;
            sizes->least = least;
            sizes->hints = true;
        }
        return {hint, least};
    }

    // The kept answers for what this label shows now; none for a label whose sizes QLabel works
    // out otherwise (rich or selectable text, a focusable label, a buddy's mnemonic, a picture).
    LabelSizes* kept() const
    {
        const QString shown = text();
        if (shown.isEmpty() || textFormat() != Qt::PlainText || focusPolicy() != Qt::NoFocus || buddy() || movie()
            || (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)))
            return nullptr;
        LabelShape shape{shown,        font(),        contentsMargins(), minimumSize(), maximumSize(),
                         margin(),     indent(),      alignment(),       wordWrap(),    layoutDirection(),
                         frameWidth(), logicalDpiX(), logicalDpiY()};
        static KeptByText<LabelShape, LabelSizes, LabelShapeHash> all(4096);
        return &all[std::move(shape)];
    }

    mutable bool m_hintsAsked = false;
};

} // namespace

QString displayText(const QString& text)
{
    if (text.size() <= displayTextLimit)
        return text;
    qsizetype keep = displayTextLimit - 1;
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

QLabel* makeLabel(const QString& text, theme::TextRole role, int weight, const QColor& color, QWidget* parent)
{
    auto* label = new WrappingLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(displayText(text));
    label->setWordWrap(true);
    // Absolute alignment: a text that starts with digits or a left-to-right mark would otherwise
    // align itself to the left edge of a right-to-left screen.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                        | (QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    label->setFont(theme::font(role, weight));
    setLabelColor(label, color);
    return label;
}

void setLabelText(QLabel* label, const QString& text)
{
    label->setText(displayText(text));
}

void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QPushButton* makeFilledButton(const QString& text, QWidget* parent) { return button(text, "filled", parent); }
QPushButton* makeOutlinedButton(const QString& text, QWidget* parent) { return button(text, "outlined", parent); }
QPushButton* makeTonalButton(const QString& text, QWidget* parent) { return button(text, "tonal", parent); }
QPushButton* makeTextButton(const QString& text, QWidget* parent) { return button(text, "text", parent); }

QPushButton* makeChip(const QString& text, QWidget* parent)
{
    // Marked before its text is set: with a screen reader running, setting the text already makes
    // Qt build (and keep) the button's accessible interface.
    auto* b = button<ChoicePushButton>(QString(), "chip", parent);
    makeAccessibleChoice(b, AccessibleChoice::toggle);
    b->setCheckable(true);
    b->setText(text);
    return b;
}

QPushButton* makeRadioChip(const QString& text, QWidget* parent)
{
    auto* b = button<ChoicePushButton>(QString(), "chip", parent);
    makeAccessibleChoice(b, AccessibleChoice::radio);
    b->setCheckable(true);
    b->setText(text);
    return b;
}

QToolButton* makeIconButton(IconKind kind, const QString& accessibleName, const QColor& color, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setIcon(makeIcon(kind, color));
    b->setIconSize(QSize(22, 22));
    b->setAccessibleName(accessibleName);
    b->setToolTip(accessibleName);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

QFrame* makeDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setProperty("kavoRole", QStringLiteral("divider"));
    line->setFixedHeight(1);
    return line;
}

void alignToReadingStart(QLineEdit* field)
{
    field->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                        | (QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

QLineEdit* makeLineEdit(const QString& hint, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    alignToReadingStart(field);
    return field;
}

void labelField(QLabel* label, QWidget* field)
{
    label->setBuddy(field);
    field->setAccessibleName(label->text());
}

QScrollArea* makeScrollPage(QWidget* body, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page area is no Tab stop of its own (a blank, nameless one): the keyboard goes from
    // control to control, and the area scrolls each into view as it takes the focus.
    area->setFocusPolicy(Qt::NoFocus);
    body->setProperty("kavoRole", QStringLiteral("scrollBody"));
    body->setAutoFillBackground(false);
    area->setWidget(body);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

} // namespace kavo
