/*
 * Frames the signed-in screens: a stack of pages over a painted gradient, with a bar of entries
 * below it. refresh() computes the entries and the selected index, then either re-marks the
 * existing buttons or builds new ones. m_destinations and m_items run in parallel, and m_selected
 * indexes both. A click only emits destinationChosen; the mark moves when refresh() is next called
 * with the new location.
 */
#include "app/app_shell.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/accessible_button.h"
#include "shared/theme/icons.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace kavo;

namespace {

// One entry of the bar: the icon above the label, a pill behind the icon when selected. Not a
// checkable button: a screen reader's action on it chooses it (a tab), and only the current entry
// is reported as selected.
class NavItem : public QAbstractButton {
    Q_OBJECT
public:
    NavItem(const ShellDestination& destination, bool selected, QWidget* parent)
        : QAbstractButton(parent), m_icon(destination.icon), m_selected(selected)
    {
        // First: the text and name below already make accessibility tools ask for the interface.
        setProperty("kavoSelected", selected);
        kavo::makeAccessibleChoice(this, kavo::AccessibleChoice::tab);
        setText(destination.label);
        setAccessibleName(destination.label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(72);
    }
    QSize sizeHint() const override { return {88, 72}; }

    // The unchanged case returns early, so no accessibility event or repaint is issued for it.
    // Otherwise m_selected, which drives the painting, and the property get the same value before
    // the event goes out.
    void setSelected(bool selected)
    {
        if (selected == m_selected)
            return;
        m_selected = selected;
        setProperty("kavoSelected", selected);
        // The event carries which flags changed, not their new values, so selected is set to true
        // here even when the entry has just lost its mark.
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor brand = theme::color(theme::colors::brand);
        const QColor muted = theme::color(theme::colors::muted);
        const QColor color = m_selected ? brand : muted;
        // In an entry 88 wide the pill spans x 14 to 74 and y 8 to 38, which puts the 24-pixel
        // icon at (32, 11). The label box runs from y 42 to 66, inside the fixed height of 72.
        const QRectF pill(width() / 2.0 - 30, 8, 60, 30);
        if (m_selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::withOpacity(theme::colors::brand, 0.15));
            p.drawRoundedRect(pill, 15, 15);
        } else if (underMouse() || hasFocus()) {
            // The fainter pill also marks keyboard focus, which nothing else painted here shows.
            p.setPen(Qt::NoPen);
            p.setBrush(theme::withOpacity(theme::colors::brand, 0.06));
            p.drawRoundedRect(pill, 15, 15);
        }
        paintIcon(p, QRectF(pill.center().x() - 12, pill.center().y() - 12, 24, 24), m_icon, color);
        QFont f = theme::font(theme::TextRole::labelMedium, m_selected ? 800 : 500);
        p.setFont(f);
        p.setPen(color);
        p.drawText(QRectF(0, 42, width(), 24), Qt::AlignHCenter | Qt::AlignTop, text());
    }
    void enterEvent(QEnterEvent* e) override
    {
        // The hover pill depends on underMouse(), so entering and leaving must each request a
        // repaint.
        update();
        QAbstractButton::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override
    {
        update();
        QAbstractButton::leaveEvent(e);
    }

private:
    IconKind m_icon;
    bool m_selected;
};

class NavBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), theme::withOpacity(theme::colors::onBrand, 0.96));
        p.setPen(QPen(theme::color(theme::colors::hairline), 1));
        p.drawLine(rect().topLeft(), rect().topRight());
    }
};

} // namespace

// The page stack and the bar are created without a parent; adding them to the column layout makes
// them children of this widget, which then owns them.
AppShell::AppShell(QWidget* parent) : QWidget(parent), m_pages(new QStackedWidget), m_bar(new NavBar)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretch of 1 gives the pages all spare height. The bar keeps its entries' 72 pixels plus
    // margins of 4 and 4, so 80.
    column->addWidget(m_pages, 1);
    m_barLayout = new QHBoxLayout(m_bar);
    m_barLayout->setContentsMargins(12, 4, 12, 4);
    m_barLayout->setSpacing(4);
    m_bar->setAccessibleName(QStringLiteral("التنقل الرئيسي"));
    column->addWidget(m_bar);
}

void AppShell::refresh(const AppUser* user, const QString& location)
{
    std::vector<ShellDestination> destinations = shellDestinations(shellRightsFor(user));
    // Taken before the list is moved from below; the index is valid for both branches, since
    // either one ends up storing this list.
    m_selected = selectedDestination(destinations, location);
    // Prefixes are not compared, so the new list is stored even when all entries count as the
    // same.
    const auto sameEntry = [](const ShellDestination& a, const ShellDestination& b) {
        return a.route == b.route && a.label == b.label && a.icon == b.icon;
    };
    // The same entries only change their mark, so the entry just chosen keeps the keyboard focus.
    if (!m_items.isEmpty()
        && std::equal(destinations.cbegin(), destinations.cend(), m_destinations.cbegin(), m_destinations.cend(), sameEntry)) {
        m_destinations = std::move(destinations);
        for (qsizetype i = 0; i < m_items.size(); ++i)
            static_cast<NavItem*>(m_items[i])->setSelected(i == m_selected);
        return;
    }
    m_destinations = std::move(destinations);
    // Other entries are made anew; the old ones may be running their click handler.
    for (QAbstractButton* old : std::as_const(m_items)) {
        // deleteLater() keeps the button alive until the event loop runs again, so it is taken out
        // of the layout and hidden now to leave no gap or overlap beside the new entries.
        m_barLayout->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    m_items.clear();
    for (size_t i = 0; i < m_destinations.size(); ++i) {
        auto* item = new NavItem(m_destinations[i], static_cast<int>(i) == m_selected, m_bar);
        // Copied into the handler by value, because a later refresh() replaces m_destinations
        // while an old button's handler may still be running.
        const QString route = m_destinations[i].route;
        connect(item, &QAbstractButton::clicked, this, [this, route] { Q_EMIT destinationChosen(route); });
        m_barLayout->addWidget(item);
        item->show();
        m_items << item;
    }
}

QList<QAbstractButton*> AppShell::entryButtons() const
{
    return m_items;
}

void AppShell::paintEvent(QPaintEvent*)
{
    // Only the page area is filled, as the bar paints its own background. The gradient is built
    // from the current geometry, so it stretches with the window.
    QPainter p(this);
    const QRect body = m_pages->geometry();
    QLinearGradient gradient(body.topLeft(), body.bottomLeft());
    gradient.setColorAt(0, theme::color(theme::colors::page));
    gradient.setColorAt(1, theme::color(theme::colors::shellBottom));
    p.fillRect(body, gradient);
}

#include "app_shell.moc"
