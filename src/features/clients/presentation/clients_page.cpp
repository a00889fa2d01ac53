/*
 * Shows the clients as a scrolling list whose first row holds the figures, search field and
 * filters, and whose other rows are client cards. A load stores the answer in m_load and calls
 * render, which derives m_shown and hands the list a row count and a builder. Search text, filter
 * and sort order live in the page because the head row is rebuilt on a redraw and restores its
 * controls from them. Filter and sort changes redraw from the loaded answer, while a search asks
 * the repository again. Permission is checked before the first load, on refresh and on drawing.
 */
#include "features/clients/presentation/clients_page.h"

#include "features/clients/clients_repository.h"
#include "shared/auth/permissions.h"
#include "shared/money/balance.h"
#include "shared/session/auth_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/long_list.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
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
using namespace kavo::clients;

namespace {

constexpr QRgb kGreen = theme::colors::settled;
constexpr QRgb kAmber = theme::colors::amber;
constexpr QRgb kRed = theme::colors::danger;

// Builds the card without a click action; buildRow connects that. The per cent text and the bar
// share one ratio, while the colours depend on whether money is owed: red badge and amber bar if
// so, green for both otherwise.
TapCard* clientCard(const ClientEntity& c)
{
    const bool arrears = money::owes(c.outstanding);
    const double ratio = money::ratio(c.totalPaidSales, c.totalSales);
    auto* card = new TapCard(c.name);
    card->setProperty("clientId", QVariant::fromValue<qlonglong>(c.id));
    QVBoxLayout* column = card->column();

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(makeLabel(c.name, theme::TextRole::titleMedium, 700), 1);
    auto* arrow = new QLabel;
    arrow->setPixmap(iconPixmap(IconKind::forward, QColor::fromRgba(theme::colors::muted), 20));
    top->addWidget(arrow);
    column->addLayout(top);
    column->addWidget(makeLabel(contactLine(c), theme::TextRole::bodyMedium, 0, QColor::fromRgba(theme::colors::muted)));
    column->addWidget(makeBadgeRow(std::vector<SoftBadge*>{
        new SoftBadge(QStringLiteral("إجمالي المبيعات ") + formatCurrency(c.totalSales), QColor::fromRgba(theme::colors::brand)),
        new SoftBadge(QStringLiteral("المتبقي ") + formatCurrency(c.outstanding), QColor::fromRgba(arrears ? kRed : kGreen)),
    }));
    auto* ratioRow = new QHBoxLayout;
    ratioRow->addWidget(makeLabel(QStringLiteral("نسبة السداد"), theme::TextRole::bodySmall, 600,
                                  QColor::fromRgba(theme::colors::rowLabel)));
    ratioRow->addStretch(1);
    auto* percent = makeLabel(cardPercentText(ratio), theme::TextRole::bodySmall, 700);
    percent->setObjectName(QStringLiteral("paidRatio"));
    ratioRow->addWidget(percent);
    column->addLayout(ratioRow);
    column->addWidget(new ProgressBar(ratio, QColor::fromRgba(arrears ? kAmber : kGreen)));
    card->finish();
    return card;
}

} // namespace

ClientsPage::ClientsPage(const PageContext& context, QWidget* parent) : Page(context, parent), m_list(new LongList)
{
    setObjectName(QStringLiteral("clientsPage"));
    m_list->setListMargins(QMargins(20, 20, 20, 24));
    m_list->setRowSpacing(14);
    keepBody(m_list);
    watch(container().read(authControllerProvider));
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    // Limits F5 to when the keyboard focus is on this page or one of its children.
    refresh->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, [this] {
        // Ignored while an answer is awaited, so repeated presses do not start further requests.
        if (canManageClients(currentUser()) && !m_load.isRunning())
            load(m_search.trimmed());
    });
    if (canManageClients(currentUser())) {
        load();
    } else {
        // No request is sent without permission. As no answer will arrive to trigger drawing,
        // render is called directly.
        m_load.fail(QStringLiteral("ليس لديك صلاحية لعرض العملاء."));
        render();
    }
}

// Leaves m_search alone: the field's textChanged handler keeps that up to date, including text not
// yet searched for. Calling it without an argument fetches with an empty search.
void ClientsPage::load(const QString& search)
{
    m_load.start(this, container().read(clientsRepositoryProvider).fetchClients(search), [this] { render(); });
    // An answer that came at once has been drawn already.
    if (m_load.isRunning())
        render();
}

void ClientsPage::render()
{
    // Rows may exist only while this holds, since headRow dereferences the loaded value without a
    // check. The list is therefore emptied before the forbidden, loading or error view is shown.
    const bool content = canManageClients(currentUser()) && m_load.isDone() && m_load.value();
    if (!content)
        m_list->setRows(0, nullptr); // the next answer starts at the top, as a new page does
    if (!canManageClients(currentUser()))
        return showForbidden(QStringLiteral("صلاحياتك لا تسمح بعرض العملاء."));
    if (m_load.isRunning())
        return showLoading(QStringLiteral("جاري تحميل العملاء..."));
    if (!content)
        return showError(m_load.error(), [this] { load(); });
    // m_shown must be replaced before the rows are set, because the builder indexes into it. The
    // head adds one row: 25 shown clients make 26 rows, and an empty result still leaves the head.
    m_shown = shownClients(m_load.value()->items, m_arrearsOnly, m_sort);
    m_list->setRows(1 + static_cast<int>(m_shown.size()), [this](int row) { return buildRow(row); });
    setBody(m_list);
}

QWidget* ClientsPage::buildRow(int row)
{
    if (row == 0)
        return headRow();
    // Row 1 is the client at index 0. The row must lie between 1 and the size of m_shown.
    const ClientEntity& c = m_shown.at(row - 1);
    TapCard* card = clientCard(c);
    connect(card, &QPushButton::clicked, this,
            [this, id = c.id] { navigator().push(QStringLiteral("/clients/") + QString::number(id)); });
    return card;
}

QWidget* ClientsPage::headRow()
{
    const PaginatedList<ClientEntity>& page = *m_load.value();
    // Computed from the loaded items and not from m_shown, so the arrears filter does not alter
    // the sums or the chip's count. The number of clients comes from page.total instead.
    const ClientsFigures figures = clientsFigures(page.items);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    column->addWidget(new PageIntroCard(QStringLiteral("العملاء"),
                                        QStringLiteral("متابعة العملاء، المبيعات الإجمالية، والمبالغ المتبقية بسهولة."),
                                        IconKind::people,
                                        {{QStringLiteral("عدد العملاء"), formatCompactNumber(page.total)},
                                         {QStringLiteral("إجمالي المبيعات"), formatCurrency(figures.totalSales)},
                                         {QStringLiteral("المتبقي"), formatCurrency(figures.totalRemaining)}},
                                        nullptr, theme::color(theme::colors::brand), theme::color(theme::colors::brandDeep)));
    auto* search = new SearchField(QStringLiteral("ابحث باسم العميل أو الهاتف"), [this](const QString& text) { load(text); });
    search->setObjectName(QStringLiteral("clientsSearch"));
    // Restores the text after a rebuild. It is set before textChanged is connected, so restoring
    // it does not run the handler.
    search->setText(m_search);
    search->setMinimumHeight(44);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) { m_search = text; });
    column->addWidget(search);

    auto* add = makeFilledButton(QStringLiteral("إضافة عميل جديد"));
    add->setObjectName(QStringLiteral("addClientButton"));
    add->setIcon(makeIcon(IconKind::add, theme::color(theme::colors::onBrand)));
    add->setMinimumHeight(46);
    connect(add, &QPushButton::clicked, this, [this] { navigator().push(QStringLiteral("/clients/new")); });
    column->addWidget(add);

    auto* chips = new QWidget;
    auto* chipFlow = new FlowLayout(chips, 8);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    auto* arrears = makeChip(arrearsChipText(figures.arrearsCount));
    arrears->setObjectName(QStringLiteral("arrearsChip"));
    // Must come before the connection: checking the chip emits toggled, which would call render
    // again while this row is still being built.
    arrears->setChecked(m_arrearsOnly);
    connect(arrears, &QPushButton::toggled, this, [this](bool on) {
        m_arrearsOnly = on;
        render();
    });
    chipFlow->addWidget(arrears);
    const std::pair<ClientsSort, QString> sorts[] = {
        {ClientsSort::name, QStringLiteral("الترتيب: الاسم")},
        {ClientsSort::sales, QStringLiteral("الترتيب: أعلى مبيعات")},
        {ClientsSort::outstanding, QStringLiteral("الترتيب: أعلى متبقي")},
    };
    for (const auto& [sort, text] : sorts) {
        auto* chip = makeChip(text);
        chip->setObjectName(QStringLiteral("sortChip"));
        chip->setChecked(m_sort == sort);
        // Uses clicked, which setChecked does not emit. Clicking the chip already in force also
        // redraws, so its checked state is taken from m_sort again.
        connect(chip, &QPushButton::clicked, this, [this, sort = sort] {
            m_sort = sort;
            render();
        });
        chipFlow->addWidget(chip);
    }
    column->addWidget(chips);

    // The message belongs to the head row, which is present without any cards, so the filters stay
    // within reach to be changed.
    if (m_shown.isEmpty())
        column->addWidget(new SectionCard(new EmptyView(QStringLiteral("لا يوجد عملاء مطابقون للفلاتر الحالية."))));
    return body;
}
