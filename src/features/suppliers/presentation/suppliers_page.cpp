/*
 * Loads suppliers from the server and shows them as rows: row 0 is the head with figures, search
 * field and add button, and each later row is a card that opens its supplier. load() starts a
 * request, and render() picks loading, error or rows from the state of m_load. Rows read the
 * loaded value when they are built, so they are cleared whenever there is none. The typed search
 * lives in m_search, outside the head, because the head is rebuilt.
 */
#include "features/suppliers/presentation/suppliers_page.h"

#include "features/suppliers/presentation/suppliers_logic.h"
#include "features/suppliers/suppliers_repository.h"
#include "shared/theme/accent_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/long_list.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/tap_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::suppliers;

namespace {

constexpr QRgb kPurple = theme::colors::plum;

TapCard* supplierCard(const SupplierEntity& s)
{
    auto* card = new TapCard(s.name);
    // The explicit qlonglong fixes the type held by the QVariant, as std::int64_t is a different
    // type on some platforms.
    card->setProperty("supplierId", QVariant::fromValue<qlonglong>(s.id));
    QVBoxLayout* column = card->column();
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(makeLabel(s.name, theme::TextRole::titleMedium, 700), 1);
    auto* arrow = new QLabel;
    arrow->setPixmap(iconPixmap(IconKind::forward, QColor::fromRgba(theme::colors::muted), 20));
    top->addWidget(arrow);
    column->addLayout(top);
    column->addWidget(makeLabel(contactLine(s), theme::TextRole::bodyMedium, 0, QColor::fromRgba(theme::colors::muted)));
    column->addWidget(makeBadgeRow({
        new SoftBadge(QStringLiteral("إجمالي ") + formatCurrency(s.totalPurchases), QColor::fromRgba(kPurple)),
        new SoftBadge(QStringLiteral("المدفوع ") + formatCurrency(s.totalPaid), theme::color(theme::colors::slateSoft)),
        new SoftBadge(QStringLiteral("المتبقي ") + formatCurrency(s.outstanding), theme::color(theme::colors::danger)),
    }));
    card->finish();
    return card;
}

} // namespace

SuppliersPage::SuppliersPage(const PageContext& context, QWidget* parent) : Page(context, parent), m_list(new LongList)
{
    setObjectName(QStringLiteral("suppliersPage"));
    m_list->setListMargins(QMargins(20, 20, 20, 24));
    m_list->setRowSpacing(14);
    // The same list is set as the body again after a loading or error view has taken its place, so
    // it has to survive the swap.
    keepBody(m_list);
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    // Limits the shortcut to when this page or one of its children has the focus.
    refresh->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, [this] {
        // Pressing again during a request does nothing, so a running load is not restarted.
        if (!m_load.isRunning())
            load(m_search.trimmed());
    });
    load();
}

void SuppliersPage::load(const QString& search)
{
    // The callback draws the outcome; the call further down only covers the wait until then.
    m_load.start(this, container().read(suppliersRepositoryProvider).fetchSuppliers(search), [this] { render(); });
    // An answer that came at once has been drawn already.
    if (m_load.isRunning())
        render();
}

void SuppliersPage::render()
{
    // buildRow() and headRow() dereference the value without testing it, so rows may exist only
    // while this holds.
    const bool content = m_load.isDone() && m_load.value();
    if (!content)
        m_list->setRows(0, nullptr); // the next answer starts at the top, as a new page does
    // Tested before the error, since a running load has no content either and would otherwise be
    // shown as failed.
    if (m_load.isRunning())
        return showLoading(QStringLiteral("جاري تحميل الموردين..."));
    if (!content)
        return showError(m_load.error(), [this] { load(); });
    // One row more than there are suppliers: 40 suppliers make 41 rows, and an empty answer still
    // makes the head.
    m_list->setRows(1 + static_cast<int>(m_load.value()->items.size()), [this](int row) { return buildRow(row); });
    setBody(m_list);
}

QWidget* SuppliersPage::buildRow(int row)
{
    if (row == 0)
        return headRow();
    // Row 1 is the supplier at index 0, because the head takes row 0.
    const SupplierEntity& s = m_load.value()->items.at(row - 1);
    TapCard* card = supplierCard(s);
    // The id is copied into the handler, as s refers into the loaded page, which a later load can
    // replace.
    connect(card, &QPushButton::clicked, this,
            [this, id = s.id] { navigator().push(QStringLiteral("/suppliers/") + QString::number(id)); });
    return card;
}

QWidget* SuppliersPage::headRow()
{
    const PaginatedList<SupplierEntity>& page = *m_load.value();
    // These sums cover the loaded items, while the number of suppliers shown is the total reported
    // by the server.
    const SuppliersFigures figures = suppliersFigures(page.items);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    column->addWidget(new PageIntroCard(QStringLiteral("الموردون"),
                                        QStringLiteral("متابعة الموردين، إجمالي المشتريات، والمبالغ المستحقة لكل مورد."),
                                        IconKind::cart,
                                        {{QStringLiteral("عدد الموردين"), formatCompactNumber(page.total)},
                                         {QStringLiteral("إجمالي المشتريات"), formatCurrency(figures.totalPurchases)},
                                         {QStringLiteral("المستحقات"), formatCurrency(figures.outstanding)}},
                                        nullptr, QColor::fromRgba(kPurple), theme::color(theme::colors::violet)));

    auto* search = new SearchField(QStringLiteral("ابحث باسم المورد أو الهاتف"), [this](const QString& text) { load(text); });
    search->setObjectName(QStringLiteral("suppliersSearch"));
    // Puts the typed text back after a rebuild. The handler that records edits is connected
    // afterwards, so this call does not trigger it.
    search->setText(m_search);
    search->setMinimumHeight(44);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) { m_search = text; });
    column->addWidget(search);

    auto* add = makeFilledButton(QStringLiteral("إضافة مورد جديد"));
    add->setObjectName(QStringLiteral("addSupplierButton"));
    add->setIcon(makeIcon(IconKind::add, theme::color(theme::colors::onBrand)));
    add->setMinimumHeight(46);
    connect(add, &QPushButton::clicked, this, [this] { navigator().push(QStringLiteral("/suppliers/new")); });
    column->addWidget(add);

    // The message comes below the search field, so a search without matches can be changed on the
    // spot.
    if (page.items.isEmpty())
        column->addWidget(new SectionCard(new EmptyView(QStringLiteral("لا يوجد موردون لعرضهم حاليًا."))));
    return body;
}
