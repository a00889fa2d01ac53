/*
 * Shows the print data of one invoice as a scrolling column of cards, behind the right that the
 * setup supplies. The constructor starts the fetch only for a user who holds that right, then
 * renders. reload() hands the fetch to m_load with render() as its callback, and render() reads
 * the right and the state of m_load to choose between refusal, waiting, error and content. The
 * content comes ready-made from printPreview(); the local helpers only wrap its texts in cards.
 */
#include "features/invoices/presentation/invoice_print_page.h"
#include "shared/theme/accent_colors.h"

#include "features/invoices/presentation/invoice_list_cards.h"
#include "features/invoices/presentation/invoice_print_logic.h"
#include "shared/auth/permissions.h"
#include "shared/session/auth_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/states/info_row.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/section_card.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::invoices;
using theme::TextRole;

namespace {

constexpr QRgb kBadge = kavo::theme::colors::slate;

// Stacks the heading, the rows, the widget in between and the further rows, in that order; an
// empty heading, a null widget or an empty list adds nothing. The widget in between joins the
// card's layout and is parented with it.
QWidget* rowsCard(const QList<LabelledValue>& rows, const QString& heading = QString(),
                  QWidget* between = nullptr, const QList<LabelledValue>& more = {})
{
    auto* holder = new QWidget;
    QVBoxLayout* column = makeCardColumn(holder, 8);
    if (!heading.isEmpty())
        column->addWidget(makeLabel(heading, TextRole::titleMedium, 800));
    for (const LabelledValue& r : rows)
        column->addWidget(new InfoRow(r.label, r.value));
    if (between)
        column->addWidget(between);
    for (const LabelledValue& r : more)
        column->addWidget(new InfoRow(r.label, r.value));
    return new SectionCard(holder);
}

// The badges come back without a parent, in the order of the texts; the caller has to place them
// in a row that takes them over.
std::vector<SoftBadge*> badges(const QStringList& texts, QColor color)
{
    std::vector<SoftBadge*> out;
    for (const QString& t : texts)
        out.push_back(new SoftBadge(t, color));
    return out;
}

QWidget* itemCard(const PrintItemModel& item)
{
    auto* holder = new QWidget;
    holder->setAccessibleName(item.name);
    QVBoxLayout* column = makeCardColumn(holder, 8);
    column->addWidget(makeLabel(item.name, TextRole::titleMedium, 700));
    if (!item.description.isEmpty())
        column->addWidget(makeLabel(item.description, TextRole::bodyMedium, 400, QColor::fromRgba(theme::colors::muted)));
    column->addWidget(makeBadgeRow(badges(item.badges, QColor::fromRgba(kBadge))));
    auto* card = new SectionCard(holder);
    card->setObjectName(QStringLiteral("printItemCard"));
    return card;
}

} // namespace

// The right is tested before reload(), so a user without it sends no request. The failure recorded
// instead is not what shows at first: render() tests the right again and puts up its own refusal.
// Should the right be there at a later render, the recorded failure leads to the error view, whose
// retry fetches.
InvoicePrintPage::InvoicePrintPage(const PageContext& context, std::int64_t id, Setup setup, QWidget* parent)
    : Page(context, parent), m_id(id), m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("invoicePrintPage"));
    watch(container().read(authControllerProvider));
    if (canOpenPrint())
        reload();
    else
        m_load.fail(QStringLiteral("ليس لديك صلاحية لعرض نسخة الطباعة."));
    render();
}

bool InvoicePrintPage::canOpenPrint() const
{
    return m_setup.canView(currentUser());
}

void InvoicePrintPage::reload()
{
    m_load.start(this, m_setup.fetch(container(), m_id), [this] { render(); });
    render();
}

void InvoicePrintPage::render()
{
    if (!canOpenPrint())
        return showForbidden(QStringLiteral("صلاحياتك لا تسمح بعرض نسخة الطباعة."));
    if (m_load.isRunning())
        return showLoading(QStringLiteral("جاري تجهيز نسخة الطباعة..."));
    // The value is tested as well because the code below dereferences it.
    if (m_load.hasFailed() || !m_load.value())
        return showError(m_load.error(), [this] { reload(); });

    const PrintPreviewModel m = printPreview(*m_load.value());
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(16);

    std::vector<IntroStat> stats;
    for (const LabelledValue& s : m.stats)
        stats.push_back({s.label, s.value});
    column->addWidget(new PageIntroCard(m.title, m.subtitle, IconKind::receipt, stats, nullptr,
                                        QColor::fromRgba(kavo::theme::colors::brand), QColor::fromRgba(kavo::theme::colors::teal)));
    column->addWidget(rowsCard(m.invoiceRows));
    // With no rows of its own, this card reads heading, badges, company rows; without company rows
    // it ends at the badges.
    column->addWidget(rowsCard({}, QStringLiteral("بيانات الطباعة"),
                               makeBadgeRow(badges(m.printBadges, QColor::fromRgba(theme::colors::brand))),
                               m.companyRows));
    column->addWidget(makeLabel(QStringLiteral("بنود الفاتورة"), TextRole::titleLarge, 800));
    for (const PrintItemModel& item : m.items)
        column->addWidget(itemCard(item));
    column->addWidget(rowsCard(m.totalRows));
    column->addStretch(1);
    setBody(makeScrollPage(body));
}
