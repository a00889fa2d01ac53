/*
 * Builds and draws the dashboard's greeting banner, its quick link tiles and its metric cards. The
 * banner and the tiles are made of ordinary child widgets, while a metric card keeps only its
 * value as a label and puts the rest into its layout as pieces that are not widgets. The layout
 * asks the pieces for their sizes and gives them places, and the card's paintEvent then draws them
 * there. Text pieces share hidden labels that are set up again for each use, so all of this
 * belongs on the GUI thread. An accessibility factory, installed with the first card, presents the
 * pieces to screen readers.
 */
#include "features/dashboard/presentation/dashboard_views.h"
#include "shared/theme/accent_colors.h"

#include "features/dashboard/presentation/dashboard_icons.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/clamped_label.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/kept_by_text.h"
#include "shared/widgets/rounded_box.h"
#include "shared/widgets/states/section_card.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHashFunctions>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>
#include <utility>

using namespace kavo;
using namespace kavo::dashboard;

namespace {

// An icon's picture at `side` pixels, for the screen of `parent` (twice the pixels before it has one).
QPixmap iconPixmap(const QIcon& icon, int side, const QWidget* parent)
{
    return icon.pixmap(QSize(side, side), parent ? parent->devicePixelRatioF() : 2.0);
}

// The rounded square under a tinted icon: its corners a third of its side.
void paintTintSquare(QPainter& p, const QRect& square, const QColor& tint)
{
    // Integer division: sides of 42 and 44 both give a radius of 14.
    const int radius = square.width() / 3; // in whole pixels
    paintRoundedBox(p, square, QRectF(square), radius, Qt::NoPen, tint);
}

// The fixed size is the one asked of the picture, so a layout can neither stretch nor squeeze the
// label.
QLabel* iconLabel(const QIcon& icon, int side, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(iconPixmap(icon, side, parent));
    label->setFixedSize(side, side);
    return label;
}

// The tints below are painted: a widget with a style sheet of its own has its rules worked out
// for it alone, again each time it is polished or moves under a new parent.

// An icon on a rounded square tinted with its colour.
class TintedIcon : public QLabel {
public:
    TintedIcon(const QIcon& icon, const QColor& tint, int side, int iconSide, QWidget* parent)
        : QLabel(parent), m_tint(tint)
    {
        // The picture is smaller than the square (24 in 44 on the banner), and the centred
        // alignment leaves an even tinted rim of 10 around it.
        setPixmap(iconPixmap(icon, iconSide, parent));
        setFixedSize(side, side);
        setAlignment(Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner block ends this painter before QLabel opens its own: Qt allows one active
            // painter on a widget at a time. The tint goes first so that the icon lies on top of
            // it.
            QPainter p(this);
            paintTintSquare(p, rect(), m_tint);
        }
        QLabel::paintEvent(event);
    }

private:
    QColor m_tint;
};

QLabel* tintedIcon(const QIcon& icon, const QColor& tint, int side, int iconSide, QWidget* parent)
{
    return new TintedIcon(icon, tint, side, iconSide, parent);
}

// A highlight on the greeting banner: a translucent white pill with a fine white edge, inside
// which the content keeps the 1-pixel inset of that edge.
class HighlightChip : public QFrame {
public:
    explicit HighlightChip(QWidget* parent) : QFrame(parent) { setContentsMargins(1, 1, 1, 1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // A pen is centred on its path, so the path is moved in by half of the 1-pixel pen.
        // Without that the outer half of the edge would fall outside the widget and be cut off.
        paintRoundedBox(p, rect(), QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme::radius::box,
                        QPen(theme::color(theme::colors::onBrandChipEdge), 1), theme::color(theme::colors::onBrandChip));
    }
};

} // namespace

// --- greeting banner -------------------------------------------------------------------------

DashboardHero::DashboardHero(const QString& name, const QString& role, const QString& updated,
                             const std::vector<Highlight>& highlights, bool compact, QWidget* parent)
    : QWidget(parent)
{
    // Name, role and highlights are read once, here; of the banner's texts only the update time
    // can be replaced later, through setUpdated.
    setObjectName(QStringLiteral("dashboardHero"));
    const QColor white = theme::color(theme::colors::onBrand);
    auto* column = new QVBoxLayout(this);
    const int pad = compact ? 18 : 24;
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(compact ? 8 : 10);

    auto* top = new QHBoxLayout;
    top->addWidget(tintedIcon(insightsIcon(white), theme::color(theme::colors::onBrandTint), 44, 24, this));
    // The stretch pushes the icon and the role pill to opposite ends of the row, whichever way the
    // layout runs.
    top->addStretch(1);
    auto* pill = new SoftBadge(rolePillText(role), white, this);
    pill->setObjectName(QStringLiteral("rolePill"));
    top->addWidget(pill, 0, Qt::AlignVCenter);
    column->addLayout(top);

    auto* greeting = makeLabel(QStringLiteral("أهلاً ") + name,
                               compact ? theme::TextRole::headlineSmall : theme::TextRole::headlineMedium, 800, white, this);
    greeting->setObjectName(QStringLiteral("greeting"));
    column->addWidget(greeting);
    column->addWidget(makeLabel(QStringLiteral("هذا ملخص سريع لأهم الأرقام التي تحتاج تتابعها الآن."),
                                theme::TextRole::bodyMedium, 500, theme::color(theme::colors::onBrandBody), this));
    // Kept as a member because setUpdated rewrites it. The prefix is written out in both places
    // and has to stay the same in both.
    m_updated = makeLabel(QStringLiteral("آخر تحديث: ") + updated, theme::TextRole::bodySmall, 500,
                          theme::color(theme::colors::onBrandMuted), this);
    m_updated->setObjectName(QStringLiteral("updatedAt"));
    column->addWidget(m_updated);

    auto* chips = new QWidget(this);
    auto* flow = new FlowLayout(chips, 10);
    flow->setContentsMargins(0, 6, 0, 0);
    for (const Highlight& h : highlights) {
        auto* chip = new HighlightChip(chips);
        chip->setObjectName(QStringLiteral("highlightChip"));
        // The frame has no text of its own, so label and value are also given to it as name and
        // description; a screen reader can then read the pair as one.
        chip->setAccessibleName(h.label);
        chip->setAccessibleDescription(h.value);
        chip->setMinimumWidth(compact ? 140 : 170);
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        row->addWidget(iconLabel(metricIcon(h.icon, white), 22, chip), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(makeLabel(h.label, theme::TextRole::labelMedium, 500, theme::color(theme::colors::onBrandLabel), chip));
        auto* value = makeLabel(h.value, theme::TextRole::titleMedium, 800, white, chip);
        value->setObjectName(QStringLiteral("highlightValue"));
        // A figure stays on one line. Without wrapping the label's minimum width is that of its
        // text, so a long value widens the chip beyond the minimum set above.
        value->setWordWrap(false);
        texts->addWidget(value);
        row->addLayout(texts, 1);
        flow->addWidget(chip);
    }
    column->addWidget(chips);
}

// Replaces one label's text and leaves the chips alone, so the time can move on without rebuilding
// the banner. The caller passes the time already formatted.
void DashboardHero::setUpdated(const QString& updated)
{
    m_updated->setText(QStringLiteral("آخر تحديث: ") + updated);
}

void DashboardHero::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from corner to corner of the present rectangle and is made anew at each
    // paint, so it follows a resize. The middle colour sits slightly past halfway, at 0.55.
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0.0, QColor::fromRgba(kavo::theme::colors::brand));
    g.setColorAt(0.55, QColor::fromRgba(kavo::theme::colors::brandMid));
    g.setColorAt(1.0, QColor::fromRgba(kavo::theme::colors::gold));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // Nothing is painted outside the rounded corners, so what lies behind the banner shows there.
    p.drawRoundedRect(QRectF(rect()), theme::radius::hero, theme::radius::hero);
}

// --- quick link tile -------------------------------------------------------------------------

QuickLinkTile::QuickLinkTile(const QuickLink& link, bool compact, QWidget* parent) : TapCard(link.title, parent)
{
    const QColor color = QColor::fromRgba(link.color);
    setObjectName(QStringLiteral("quickLinkTile"));
    // The route goes along as a dynamic property, readable from the tile without knowing its
    // class.
    setProperty("route", link.route);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A narrower tile breaks its texts into more lines, so its height depends on its width, and
    // the policy says so.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    Look look;
    look.fill = QColor::fromRgba(theme::colors::surface);
    // All three fills are the same, so the surface keeps its colour when active or pressed. The
    // two borders share a width of 1.2 and differ only in strength, 0.35 against 0.75 of the
    // link's colour.
    look.activeFill = look.fill;
    look.pressedFill = look.fill;
    look.border = QPen(theme::withOpacity(link.color, 0.35), 1.2);
    look.focusBorder = QPen(theme::withOpacity(link.color, 0.75), 1.2);
    look.borderFollowsMouse = true;
    look.radius = theme::radius::tile;
    setLook(look);

    QVBoxLayout* column = this->column();
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->addWidget(tintedIcon(makeIcon(link.icon, color), theme::withOpacity(link.color, 0.12), 42, 24, this));
    top->addStretch(1);
    // quickLinks fills the badge only for the synchronisation link, and only while something is
    // queued; an empty one would otherwise show as a blank pill.
    if (!link.badge.isEmpty()) {
        auto* badge = new SoftBadge(link.badge, color, this);
        badge->setObjectName(QStringLiteral("linkBadge"));
        top->addWidget(badge, 0, Qt::AlignTop);
    }
    column->addLayout(top);
    column->addWidget(makeLabel(link.title, theme::TextRole::titleSmall, 700, QColor::fromRgba(theme::colors::ink), this));
    column->addWidget(new ClampedLabel(link.subtitle, theme::TextRole::bodySmall, 400, QColor::fromRgba(theme::colors::muted),
                                       compact ? 4 : 6, 1.0, this));
    // Takes up the spare height when the tile is made taller than its texts need, which keeps them
    // at the top.
    column->addStretch(1);
    finish();
    // The badge is appended to the subtitle so that the queued count is heard as well as seen.
    setAccessibleDescription(link.badge.isEmpty() ? link.subtitle : link.subtitle + u' ' + link.badge);
}

// --- metric card -----------------------------------------------------------------------------

namespace kavo::dashboard {

// A piece a card draws itself, laid out as the widget that showed it was: it answers the layout
// what that widget's layout item answered, and keeps the place it is given. A widget of its own
// would be polished against the application's style sheet and drawn on its own, and the cards
// come by the dozen.
class CardPiece : public QLayoutItem {
public:
    // Role and name are what PieceAccessible reports. For the text pieces the name is also the
    // very text that is measured and drawn, so the two cannot drift apart.
    CardPiece(QAccessible::Role role, QString name) : m_role(role), m_name(std::move(name)) {}
    QAccessible::Role role() const { return m_role; }
    QString name() const { return m_name; }
    // Called from the card's paintEvent. The painter works in the card's coordinates, and so does
    // the place the layout gave the piece, so no translation is needed.
    virtual void paint(QPainter& painter, const QWidget& card) const = 0;

    QRect geometry() const override { return m_rect; }
    void setGeometry(const QRect& rect) override { m_rect = rect; }
    // A box layout skips empty items, so answering false keeps a piece's place and spacing even
    // when its text is empty.
    bool isEmpty() const override { return false; }
    // Asks for no extra room; spare space goes to the stretches in the card's layouts instead.
    Qt::Orientations expandingDirections() const override { return {}; }
    QSize maximumSize() const override { return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}; }

protected:
    // Open to subclasses because IconPiece keeps a smaller rectangle than the one it is given.
    QRect m_rect;

private:
    QAccessible::Role m_role;
    QString m_name;
};

} // namespace kavo::dashboard

namespace {

// A label kept, never shown, to measure and draw the texts of many pieces. Named once: renamed with
// each text it takes on, it would announce every change to a screen reader, which reads the pieces.
template <class Label>
Label* measuring(Label* label)
{
    label->setAccessibleName(QStringLiteral("measure"));
    return label;
}

// The icon on a rounded square of its tint, at the top of its place (a fixed-size picture
// aligned to the top).
class IconPiece : public CardPiece {
public:
    // The card is not owned, only asked for its direction when the piece is placed.
    IconPiece(const QPixmap& pixmap, const QColor& tint, int side, const QWidget* card)
        : CardPiece(QAccessible::Graphic, QString()), m_pixmap(pixmap), m_tint(tint), m_side(side), m_card(card)
    {
        setAlignment(Qt::AlignTop);
    }
    QSize sizeHint() const override { return {m_side, m_side}; }
    QSize minimumSize() const override { return sizeHint(); }
    // The width is capped but the height left open, so the layout may hand over the full height of
    // the header row; setGeometry then cuts the square out of it.
    QSize maximumSize() const override { return {m_side, QLAYOUTSIZE_MAX}; }
    void setGeometry(const QRect& rect) override
    {
        // In a place 44 wide and 90 high, a side of 44 keeps the top 44 by 44. A place smaller
        // than the square shrinks it instead of letting it overflow.
        const QSize size = rect.size().boundedTo(sizeHint());
        // Top alone names no horizontal side. visualAlignment then takes left and mirrors it to
        // right in a right-to-left card.
        const Qt::Alignment across = QStyle::visualAlignment(m_card->layoutDirection(), Qt::AlignTop);
        // QRect::right() is the last pixel inside, hence the + 1: a place from 0 with width 60 has
        // right() 59, and a square of 44 starts at 60 - 44 = 16.
        const int x = across & Qt::AlignRight ? rect.right() + 1 - size.width() : rect.x();
        m_rect = QRect(QPoint(x, rect.y()), size);
    }
    void paint(QPainter& painter, const QWidget& card) const override
    {
        // Saved and restored so that pen, brush or hints set for the square do not carry over into
        // the pieces drawn next.
        painter.save();
        paintTintSquare(painter, m_rect, m_tint);
        painter.restore();
        card.style()->drawItemPixmap(&painter, m_rect, Qt::AlignCenter, m_pixmap);
    }

private:
    QPixmap m_pixmap;
    QColor m_tint;
    int m_side;
    const QWidget* m_card;
};

// A wrapping text drawn as makeLabel's label draws it, measured by one such label for all.
class TextPiece : public CardPiece {
public:
    // The side is chosen once from the application's direction and marked absolute, so
    // visualAlignment does not mirror it again in paint. In a right-to-left application a Latin
    // title therefore stands at the right too.
    TextPiece(const QString& text, theme::TextRole role, int weight, const QColor& color)
        : CardPiece(QAccessible::StaticText, displayText(text)), m_font(theme::font(role, weight)), m_color(color),
          m_alignment(Qt::AlignAbsolute | Qt::AlignVCenter
                      | (QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft))
    {
    }
    QSize sizeHint() const override
    {
        const Sizes& s = sizes();
        // The preferred size is never below the minimum, which keeps the two answers consistent
        // for the layout.
        return s.hint.expandedTo(s.least);
    }
    QSize minimumSize() const override { return sizes().least; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // A layout tends to ask for the same few widths again and again, so recent answers are
        // looked up before the label is set up and measured.
        Sizes& s = sizes();
        for (const auto& [w, h] : s.heights)
            if (w == width)
                return h;
        // QLabel answers -1 when it has no height for a width; the layout gets 0 instead.
        const int height = std::max(0, measure()->heightForWidth(width));
        // The oldest answer goes before a new one is added, so the list stays at six: a seventh
        // width pushes out the first.
        if (s.heights.size() >= 6)
            s.heights.erase(s.heights.begin());
        s.heights.emplace_back(width, height);
        return height;
    }
    void paint(QPainter& painter, const QWidget& card) const override
    {
        // Reading direction comes from the text itself and alignment from the application, so a
        // Latin text in an Arabic screen reads left to right but keeps its side.
        const Qt::LayoutDirection direction = name().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const int flags = int(QStyle::visualAlignment(direction, m_alignment)) | Qt::TextWordWrap
            | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
        // drawItemText takes a palette role and not a colour, so the colour is put into a copy of
        // the card's palette. Without a colour group, setColor covers the active, inactive and
        // disabled states alike.
        QPalette palette = card.palette();
        palette.setColor(QPalette::WindowText, m_color);
        painter.save();
        painter.setFont(m_font);
        card.style()->drawItemText(&painter, m_rect, flags, palette, card.isEnabled(), name(), QPalette::WindowText);
        painter.restore();
    }

private:
    // The measuring label's answers for a text in a font, kept for the whole application: handing
    // the label each piece's text and font again costs more than the answers.
    struct Sizes {
        // Tells a freshly made entry from one that already holds the label's answers.
        bool measured = false;
        QSize hint;
        QSize least;
        std::vector<std::pair<int, int>> heights; // (width, height), the last few widths asked
    };
    // The font is part of the key because the same text takes a different size as a title than as
    // a hint.
    struct Key {
        QString text;
        QFont font;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        // Hashes the same two members that the comparison uses, so equal keys get equal hashes.
        size_t operator()(const Key& k) const { return qHashMulti(0, k.text, k.font); }
    };

    // The label that measures: the same text, font and alignment as the label this piece stands for.
    QLabel* measure() const
    {
        // Made at the first measurement and kept until the program ends. Whatever piece used it
        // last left its own font, alignment and text on it, so all three are set again at each
        // call. The role given here has no effect on the result, as the font is replaced.
        static QLabel* const label = measuring(makeLabel(QString(), theme::TextRole::bodySmall, 400));
        label->setFont(m_font);
        label->setAlignment(m_alignment);
        label->setText(name());
        return label;
    }
    // Measures on the first question from a layout, not in the constructor. Only an entry not yet
    // measured costs a pass through the label; afterwards the piece answers from m_sizes.
    Sizes& sizes() const
    {
        if (!m_sizes) {
            static KeptByText<Key, Sizes, KeyHash> all(2048);
            Sizes& kept = all[Key{name(), m_font}];
            if (!kept.measured) {
                QLabel* label = measure();
                kept.hint = label->sizeHint();
                kept.least = label->minimumSizeHint();
                kept.measured = true;
            }
            m_sizes = kept;
        }
        return *m_sizes;
    }

    QFont m_font;
    QColor m_color;
    Qt::Alignment m_alignment;
    // Mutable because the layout's questions are const. It need not be cleared, since a piece's
    // text and font do not change after construction.
    mutable std::optional<Sizes> m_sizes;
};

// A clamped text, measured and drawn by one ClampedLabel for all.
class ClampedPiece : public CardPiece {
public:
    ClampedPiece(const QString& text, int maxLines, const QWidget* card)
        : CardPiece(QAccessible::Client, displayText(text)), m_maxLines(maxLines), m_card(card)
    {
    }
    QSize sizeHint() const override
    {
        // Set up once for both questions; no other piece can use the label between them.
        ClampedLabel* label = measure();
        return label->sizeHint().expandedTo(label->minimumSizeHint());
    }
    QSize minimumSize() const override { return measure()->minimumSizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return measure()->heightForWidth(width); }
    // Drawing goes through the shared label too, so measure() first gives it this piece's text,
    // line limit and direction.
    void paint(QPainter& painter, const QWidget&) const override { measure()->paintAt(painter, m_rect); }

private:
    // Text, line limit and direction differ between pieces and are set at each call. Font and
    // colour are the same for all of them and are given once, when the label is made.
    ClampedLabel* measure() const
    {
        static ClampedLabel* const label = measuring(
            new ClampedLabel(QString(), theme::TextRole::bodySmall, 400, QColor::fromRgba(theme::colors::muted)));
        label->setText(name());
        label->setMaxLines(m_maxLines);
        // Read from the card each time, so a card that changes direction is measured correctly at
        // its next layout.
        label->setLayoutDirection(m_card->layoutDirection());
        return label;
    }

    int m_maxLines;
    const QWidget* m_card;
};

// A piece of a card, for a screen reader.
class PieceAccessible : public QAccessibleInterface {
public:
    // A piece is no QObject, so object() is null and Qt cannot find this interface by itself.
    // MetricCardAccessible makes and registers it, and parent() leads back to the card.
    PieceAccessible(MetricCard* card, const CardPiece* piece) : m_card(card), m_piece(piece) {}
    // The pointer to the card clears itself when the card is destroyed, and the interface then
    // reports itself as invalid.
    bool isValid() const override { return m_card; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_card ? m_card->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_card); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_piece->name() : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!m_card)
            return {};
        // Screen readers expect screen coordinates. Only the corner needs mapping, as the size
        // stays the same.
        return {m_card->mapToGlobal(m_piece->geometry().topLeft()), m_piece->geometry().size()};
    }
    QAccessible::Role role() const override { return m_piece->role(); }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // A piece has no visibility of its own and follows its card.
        s.invisible = !m_card || !m_card->isVisible();
        return s;
    }

private:
    QPointer<MetricCard> m_card;
    const CardPiece* m_piece;
};

// The card for a screen reader: its pieces and the value's label, in reading order.
class MetricCardAccessible : public QAccessibleWidget {
public:
    explicit MetricCardAccessible(MetricCard* card) : QAccessibleWidget(card, QAccessible::Client) {}
    // Registering handed the piece interfaces to Qt's accessibility cache, which keeps them until
    // told otherwise; they are dropped here along with the card's own interface.
    ~MetricCardAccessible() override
    {
        for (const QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
    }
    // The extra one is the value's label, a real widget that is not among the pieces.
    int childCount() const override { return static_cast<int>(card()->pieces().size()) + 1; }
    // Positions past the value are one ahead of the piece list. With a hint there are 4 pieces and
    // 5 children: 0 to 2 are icon, title and explanation, 3 is the value, and 4 is piece 3, the
    // hint. Without a hint the value is the last child.
    QAccessibleInterface* child(int index) const override
    {
        const auto& pieces = card()->pieces();
        if (index < 0 || index > static_cast<int>(pieces.size()))
            return nullptr;
        const int valueAt = valueIndex();
        if (index == valueAt)
            return QAccessible::queryAccessibleInterface(card()->value());
        const std::size_t at = static_cast<std::size_t>(index < valueAt ? index : index - 1);
        // The interfaces are made at the first request for a piece, so cards that no screen reader
        // looks at do not pay for them.
        if (m_ids.size() != pieces.size()) {
            m_ids.clear();
            for (const CardPiece* piece : pieces)
                m_ids.push_back(QAccessible::registerAccessibleInterface(new PieceAccessible(card(), piece)));
        }
        return QAccessible::accessibleInterface(m_ids[at]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Comparing pointers works because child() hands out the same registered interface each
        // time for the same position.
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }

private:
    // The cast holds because the constructor accepts nothing but a MetricCard.
    MetricCard* card() const { return static_cast<MetricCard*>(widget()); }
    // The value stands after the icon, the title and the explanation.
    static int valueIndex() { return 3; }

    mutable std::vector<QAccessible::Id> m_ids;
};

// Qt offers class names to the installed factories; null leaves the object to the others. The
// string has to match the class's meta-object name, so renaming the class or moving it into a
// namespace means changing it here, or the cards fall back to the plain widget description.
QAccessibleInterface* metricCardAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("MetricCard") && object && object->isWidgetType())
        return new MetricCardAccessible(static_cast<MetricCard*>(object));
    return nullptr;
}

} // namespace

MetricCard::MetricCard(const DashboardMetric& metric, bool compact, QWidget* parent)
    : QWidget(parent), m_color(QColor::fromRgba(metric.color))
{
    // A function-local static runs its initialiser once, so the factory is installed with the
    // first card and not again for later ones.
    static const bool readable = [] {
        QAccessible::installFactory(metricCardAccessible);
        return true;
    }();
    Q_UNUSED(readable);
    setObjectName(QStringLiteral("metricCard"));
    setProperty("metricKey", metric.key);
    setAccessibleName(metric.title);
    setAccessibleDescription(metric.value);
    auto* column = new QVBoxLayout(this);
    const int pad = compact ? 16 : 18;
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(12);

    // The layout takes ownership of the piece, while m_pieces only points to it for painting and
    // for the screen reader. The order of these calls is the reading order, and exactly three must
    // come before the value, because valueIndex() counts on position 3.
    const auto add = [this](QBoxLayout* layout, CardPiece* piece) {
        layout->addItem(piece);
        m_pieces.push_back(piece);
    };
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    add(header,
        new IconPiece(iconPixmap(metricIcon(metric.icon, m_color), 24, parent), theme::withOpacity(metric.color, 0.12),
                      44, this));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    add(titles, new TextPiece(metric.title, theme::TextRole::titleSmall, 700, QColor::fromRgba(theme::colors::ink)));
    add(titles, new ClampedPiece(metric.description, compact ? 4 : 6, this));
    // The stretch gives the titles all the width that the fixed icon leaves.
    header->addLayout(titles, 1);
    column->addLayout(header);

    // The value stays a real label: paintEvent takes the tinted box from its geometry, and a
    // screen reader gets its own interface for it.
    auto* value = makeLabel(metric.value, compact ? theme::TextRole::titleLarge : theme::TextRole::headlineSmall, 800,
                            QColor::fromRgba(theme::colors::ink), this);
    value->setObjectName(QStringLiteral("metricValue"));
    // On a rounded box of the metric's tint, which the card paints behind it.
    value->setContentsMargins(14, 12, 14, 12);
    m_value = value;
    column->addWidget(value);
    // An absent hint gets no piece at all, as an empty one would still take its place and the
    // column's spacing of 12.
    if (!metric.hint.isEmpty())
        add(column, new TextPiece(metric.hint, theme::TextRole::bodySmall, 400, QColor::fromRgba(theme::colors::muted)));
    // When the card is made taller than its contents, the spare height gathers at the bottom.
    column->addStretch(1);
}

// The pieces are not deleted by hand: they go with the layout that owns them.
MetricCard::~MetricCard() = default;

// Draws from back to front: the card's surface and border, the value's box, then the pieces. Child
// widgets are painted after their parent, so the value's text lands on its box.
void MetricCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor border = m_color;
    border.setAlphaF(0.30f);
    // The inset of 0.6 is half of the 1.2 pen, which keeps the whole border inside the card.
    paintRoundedBox(p, rect(), QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), theme::radius::card, QPen(border, 1.2),
                    theme::color(theme::colors::surface));
    const QRect value = m_value->geometry();
    paintRoundedBox(p, value, QRectF(value), theme::radius::field, Qt::NoPen, theme::withOpacity(m_color.rgba(), 0.08));
    for (const CardPiece* piece : m_pieces)
        piece->paint(p, *this);
}

// Layouts keep the sizes they were told, so a new direction needs an explicit invalidate to have
// the pieces asked and placed again; the icon changes sides by the same route. The layout is
// checked because an event may come while there is none.
void MetricCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The explanation is laid out in the card's direction.
    if (event->type() == QEvent::LayoutDirectionChange)
        if (QLayout* l = layout())
            l->invalidate();
}
