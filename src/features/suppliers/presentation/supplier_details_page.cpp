/*
 * Shows one supplier with contact details and purchase orders, all from a single fetch by id. The
 * constructor starts the load; render() then picks the loading view, the error view with a retry,
 * or the full page. The content is built anew from the loaded record on each draw, so no widget
 * here has to be updated in place. The orders come with the supplier, and each one becomes its own
 * card.
 */
#include "features/suppliers/presentation/supplier_details_page.h"

#include "features/suppliers/presentation/suppliers_logic.h"
#include "features/suppliers/suppliers_repository.h"
#include "shared/theme/accent_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/info_row.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::suppliers;

namespace {

constexpr QRgb kPurple = theme::colors::plum;

// Builds the card of one order from the record alone, with no link back to the page, so it can be
// thrown away and rebuilt freely.
QWidget* orderCard(const SupplierOrderEntity& o)
{
    auto* holder = new QWidget;
    QVBoxLayout* column = makeCardColumn(holder, 10);
    auto* top = new QHBoxLayout;
    // The stretch of 1 gives the order number all spare width and pushes the status badge to the
    // far end of the row.
    top->addWidget(makeLabel(o.orderNumber, theme::TextRole::titleMedium, 700), 1);
    top->addWidget(new SoftBadge(o.paymentStatus, QColor::fromRgba(kPurple)));
    column->addLayout(top);
    column->addWidget(makeLabel(orderPlaceLine(o), theme::TextRole::bodySmall, 0, QColor::fromRgba(theme::colors::muted)));
    column->addWidget(makeBadgeRow({
        new SoftBadge(QStringLiteral("الإجمالي ") + formatCurrency(o.totalAmount), QColor::fromRgba(kPurple)),
        new SoftBadge(QStringLiteral("المدفوع ") + formatCurrency(o.amountPaid), theme::color(theme::colors::slateSoft)),
        new SoftBadge(QStringLiteral("المتبقي ") + formatCurrency(orderRemaining(o)), theme::color(theme::colors::danger)),
    }));
    auto* card = new SectionCard(holder);
    card->setObjectName(QStringLiteral("orderCard"));
    card->setAccessibleName(o.orderNumber);
    return card;
}

} // namespace

SupplierDetailsPage::SupplierDetailsPage(const PageContext& context, std::int64_t id, QWidget* parent)
    : Page(context, parent), m_id(id)
{
    setObjectName(QStringLiteral("supplierDetailsPage"));
    // The load needs m_id, which the initialiser list has already set by now.
    reload();
}

void SupplierDetailsPage::reload()
{
    m_load.start(this, container().read(suppliersRepositoryProvider).fetchSupplier(m_id), [this] { render(); });
    // An answer that came at once has been drawn already.
    if (m_load.isRunning())
        render();
}

void SupplierDetailsPage::render()
{
    // The running state is tested first, so a reload shows the loading view. A load that ended
    // without a value is treated like a failure, which keeps the dereference below valid.
    if (m_load.isRunning())
        return showLoading(QStringLiteral("جاري تحميل بيانات المورد..."));
    if (m_load.hasFailed() || !m_load.value())
        return showError(m_load.error(), [this] { reload(); });
    setBody(makeScrollPage(buildContent(*m_load.value())));
}

QWidget* SupplierDetailsPage::buildContent(const SupplierEntity& s)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(16);

    auto* edit = makeIconButton(IconKind::edit, QStringLiteral("تعديل المورد"), theme::color(theme::colors::onBrand));
    edit->setObjectName(QStringLiteral("editSupplierButton"));
    connect(edit, &QToolButton::clicked, this,
            [this] { navigator().push(QStringLiteral("/suppliers/") + QString::number(m_id) + QStringLiteral("/edit")); });
    column->addWidget(new PageIntroCard(s.name, QStringLiteral("ملف المورد، بيانات التواصل، وفواتير الشراء المرتبطة به."),
                                        IconKind::truck,
                                        {{QStringLiteral("إجمالي المشتريات"), formatCurrency(s.totalPurchases)},
                                         {QStringLiteral("المدفوع"), formatCurrency(s.totalPaid)},
                                         {QStringLiteral("المتبقي"), formatCurrency(s.outstanding)}},
                                        edit, QColor::fromRgba(kPurple), theme::color(theme::colors::violet)));

    auto* contact = new QWidget;
    auto* contactColumn = new QVBoxLayout(contact);
    contactColumn->setContentsMargins(0, 0, 0, 0);
    contactColumn->setSpacing(4);
    // The order of this array is the order on screen; a new contact line needs only another pair
    // here.
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("المسؤول"), s.contactName}, {QStringLiteral("الهاتف"), s.phone},
        {QStringLiteral("البريد"), s.email},        {QStringLiteral("العنوان"), s.address},
        {QStringLiteral("ملاحظات"), s.notes},
    };
    for (const auto& [label, value] : rows) {
        // The column is empty only before the first row, so a divider goes between rows and never
        // above the first: five rows get four dividers.
        if (contactColumn->count() > 0)
            contactColumn->addWidget(makeDivider());
        contactColumn->addWidget(new InfoRow(label, value));
    }
    column->addWidget(new SectionCard(contact));

    column->addWidget(makeLabel(QStringLiteral("فواتير الشراء"), theme::TextRole::titleLarge, 800));
    // With no orders this notice stands in for the list, and the loop below adds nothing.
    if (s.orders.isEmpty())
        column->addWidget(new SectionCard(new EmptyView(QStringLiteral("لا توجد فواتير شراء مرتبطة بهذا المورد."))));
    for (const SupplierOrderEntity& o : s.orders)
        column->addWidget(orderCard(o));
    // Spare height collects below the last card, so a supplier with few orders does not get
    // stretched cards.
    column->addStretch(1);
    return body;
}
