/*
 * Shows one invoice, with whatever differs between kinds of invoice handed in as a Setup of
 * rights, a fetch function, texts and icons. The invoice is fetched by id into m_load, and
 * render() then picks the forbidden, loading, error or content view. buildContent() lays the
 * loaded model out from top to bottom and is run anew for each content render, so the page keeps
 * no pointers to the widgets in it. Returning from the edit form starts another fetch.
 */
#include "features/invoices/presentation/invoice_details_page.h"
#include "shared/theme/accent_colors.h"

#include "features/invoices/presentation/invoice_list_cards.h"
#include "shared/async/fire_and_forget.h"
#include "shared/server/server_capabilities.h"
#include "shared/session/auth_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/accessible_text.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/states/info_row.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/two_card_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::invoices;
using theme::TextRole;

namespace {

constexpr QRgb kLinesBadge = kavo::theme::colors::slate;

// The number on a square tile of the card's accent at a light tint.
class NumberTile : public QWidget {
public:
    NumberTile(const QString& text, QColor accent) : m_text(text), m_accent(accent)
    {
        // The text is painted, not held in a layout, so nothing else would give the tile a size.
        setFixedSize(46, 46);
        setFont(theme::font(TextRole::titleMedium, 800));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A copy, so that the accent itself stays opaque for the number drawn below.
        QColor fill = m_accent;
        fill.setAlphaF(0.12f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), theme::radius::note, theme::radius::note);
        // Text is drawn with the pen, which was switched off above to keep the tile free of an
        // outline.
        p.setPen(m_accent);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QColor m_accent;
};

} // namespace

InvoiceLineCard::InvoiceLineCard(const LineCardModel& m, QColor accent, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lineCard"));
    setAccessibleName(m.title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    // Filled before it belongs to the card; its labels get the card as their parent when the row
    // joins the column below.
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new NumberTile(m.number, accent), 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    names->addWidget(makeLabel(m.title, TextRole::titleMedium, 700));
    // Skipped when empty, as an empty label would still take a line and its spacing.
    if (!m.skuLine.isEmpty())
        names->addWidget(makeLabel(m.skuLine, TextRole::bodySmall, 500, QColor::fromRgba(theme::colors::muted)));
    row->addLayout(names, 1);
    auto* totals = new QVBoxLayout;
    totals->setSpacing(2);
    auto* total = makeLabel(m.totalText, TextRole::titleMedium, 800);
    // The total stays on one line; the names beside it have the stretch and wrap or shrink
    // instead.
    total->setWordWrap(false);
    totals->addWidget(total, 0, Qt::AlignTrailing);
    totals->addWidget(makeLabel(QStringLiteral("إجمالي البند"), TextRole::bodySmall, 500,
                                QColor::fromRgba(theme::colors::muted)),
                      0, Qt::AlignTrailing);
    row->addLayout(totals);
    column->addLayout(row);

    column->addWidget(makeBadgeRow({new SoftBadge(m.quantityBadge, accent),
                                    new SoftBadge(m.priceBadge, accent),
                                    new SoftBadge(m.descriptionBadge, m.descriptionColor)}));
    if (!m.description.isEmpty())
        column->addWidget(makeLabel(m.description, TextRole::bodyMedium));
    // Called last, when the labels it has to go by are in place.
    describeByContent(this);
}

void InvoiceLineCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(theme::colors::hairline), 1.0));
    p.setBrush(theme::color(theme::colors::surface));
    // A pen of width 1 is centred on its path. Moving the path in by half a pixel keeps the border
    // whole: at a width of 100 it runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme::radius::tile, theme::radius::tile);
}

// The Setup's functions are called without a check, so canView, fetch, canEdit and canPrint must
// all be set.
InvoiceDetailsPage::InvoiceDetailsPage(const PageContext& context, std::int64_t id, Setup setup, QWidget* parent)
    : Page(context, parent), m_id(id), m_setup(std::move(setup))
{
    // Both sources decide what is drawn: the session gives the user's rights, the server's
    // capabilities the print icon.
    watch(container().read(authControllerProvider));
    watch(container().read(serverCapabilitiesProvider));
    // Without the view right nothing is fetched, and the load is marked failed so that it does not
    // count as running.
    if (m_setup.canView(currentUser()))
        reload();
    else
        m_load.fail(m_setup.deniedText);
    render();
}

void InvoiceDetailsPage::reload()
{
    m_load.start(this, m_setup.fetch(container(), m_id), [this] { render(); });
    // Shows the loading view at once, before the fetch's own callback renders the outcome.
    render();
}

// The route is taken by value because the coroutine goes on after its caller has returned; a
// reference could dangle by then.
QCoro::Task<void> InvoiceDetailsPage::openEdit(QString route)
{
    // The page may be destroyed while the form is open, so it is looked up again after the wait.
    QPointer<InvoiceDetailsPage> self(this);
    co_await navigator().push(route);
    // Reloads however the form was closed, since its result is not looked at.
    if (self)
        self->reload();
}

void InvoiceDetailsPage::render()
{
    // Comes first, so losing the right hides an invoice that is already loaded.
    if (!m_setup.canView(currentUser()))
        return showForbidden(m_setup.forbiddenText);
    if (m_load.isRunning())
        return showLoading(QStringLiteral("جاري تحميل الفاتورة..."));
    // A load that ended without a value is treated as an error too, which makes the dereference
    // below valid.
    if (m_load.hasFailed() || !m_load.value())
        return showError(m_load.error(), [this] { reload(); });
    setBody(makeScrollPage(buildContent(*m_load.value())));
}

QWidget* InvoiceDetailsPage::buildContent(const Loaded& loaded)
{
    const DetailsModel& m = loaded.model;
    const AppUser* user = currentUser();
    const bool mayEdit = m_setup.canEdit(user);
    // Needs both the server's support and the user's right; the right may depend on who recorded
    // the invoice.
    const bool mayPrint = container().read(serverCapabilitiesProvider).state().shown().supports(ServerFeature::invoicePrint)
                          && m_setup.canPrint(user, loaded.recordingUserId);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(16);

    // 1. Intro with the edit and print icons.
    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(6);
    if (mayEdit) {
        auto* edit = makeIconButton(IconKind::edit, QStringLiteral("تعديل الفاتورة"), theme::color(theme::colors::onBrand));
        edit->setObjectName(QStringLiteral("editIcon"));
        // The click handler holds its own copy, because m refers to the loaded value and a reload
        // can replace that.
        const QString route = m.editRoute;
        connect(edit, &QToolButton::clicked, this, [this, route] { fireAndForget(openEdit(route)); });
        actionRow->addWidget(edit);
    }
    if (mayPrint) {
        auto* print = makeIconButton(IconKind::print, QStringLiteral("فتح نسخة الطباعة"), theme::color(theme::colors::onBrand));
        print->setObjectName(QStringLiteral("printIcon"));
        const QString route = m.printRoute;
        // Unlike the edit icon, this does not reload the invoice on return.
        connect(print, &QToolButton::clicked, this, [this, route] { (void)navigator().push(route); });
        actionRow->addWidget(print);
    }
    std::vector<IntroStat> tiles;
    for (const LabelledValue& t : m.tiles)
        tiles.push_back({t.label, t.value});
    column->addWidget(new PageIntroCard(m.introTitle, m.introSubtitle, m_setup.icon, tiles,
                                        (mayEdit || mayPrint) ? actions : nullptr, m.gradientStart, m.gradientEnd));
    // With neither icon the card was given null, so the empty widget has no owner and is removed
    // here.
    if (!mayEdit && !mayPrint)
        delete actions;

    // 2. Paid and remaining figures, side by side from 760.
    const auto insight = [](const InsightModel& i, IconKind icon) {
        return new ProgressInsightCard(i.title, i.value, i.progress, i.caption, icon, i.color);
    };
    column->addWidget(new TwoCardRow(insight(m.paidInsight, m_setup.paidIcon),
                                     insight(m.remainingInsight, m_setup.remainingIcon)));

    // 3. Summary.
    auto* summary = new QWidget;
    auto* summaryColumn = makeCardColumn(summary, 8);
    summaryColumn->addWidget(new SectionHeader(m.summaryTitle, m.summarySubtitle,
                                               new SoftBadge(m.statusBadge, m.statusColor)));
    // Rows appear in the model's order, and one with an empty value is not left out here.
    for (const LabelledValue& row : m.summaryRows)
        summaryColumn->addWidget(new InfoRow(row.label, row.value));
    column->addWidget(new SectionCard(summary));

    // 4. Notes, as stored.
    if (!m.notesTitle.isEmpty()) {
        auto* notes = new QWidget;
        auto* notesColumn = makeCardColumn(notes);
        notesColumn->addWidget(new SectionHeader(m.notesTitle, m.notesSubtitle));
        auto* text = makeLabel(m.notes, TextRole::bodyMedium);
        text->setObjectName(QStringLiteral("notesBox"));
        // The selector has to match the object name set above, or the note loses its background
        // and padding. Naming the label also keeps the style from reaching other widgets.
        text->setStyleSheet(QStringLiteral("QLabel#notesBox { background: %1; border-radius: 16px; padding: 12px; }")
                                .arg(theme::cssColor(theme::withOpacity(theme::colors::brand, 0.06))));
        notesColumn->addWidget(text);
        column->addWidget(new SectionCard(notes));
    }

    // 5. Edit button.
    if (mayEdit) {
        auto* edit = makeTonalButton(QStringLiteral("تعديل الفاتورة"));
        edit->setObjectName(QStringLiteral("editButton"));
        edit->setIcon(makeIcon(IconKind::edit, QColor::fromRgba(theme::colors::brand)));
        const QString route = m.editRoute;
        // Takes the same path as the edit icon, so this button also reloads on return.
        connect(edit, &QPushButton::clicked, this, [this, route] { fireAndForget(openEdit(route)); });
        column->addWidget(edit);
    }

    // 6. Lines.
    column->addWidget(new SectionHeader(m.linesTitle, m.linesSubtitle,
                                        new SoftBadge(m.linesBadge, QColor::fromRgba(kLinesBadge))));
    const QColor accent = QColor::fromRgba(m_setup.lineAccent);
    // Each line gets its widget at once, so the cost of a render grows with the number of lines.
    for (const LineCardModel& line : m.lines)
        column->addWidget(new InvoiceLineCard(line, accent));
    // Takes up the spare height, so a short invoice stays at the top and its cards are not
    // stretched.
    column->addStretch(1);
    return body;
}
