/*
 * Shows the employees as one long list whose row 0 is the head (figures, search, filters, add
 * button) and whose later rows are employee cards. Each change of search, status or chip ends in
 * load(), which starts a request that calls render() when it finishes. render() then picks the
 * loading view, the error view or the list. The head is built anew by headRow(), so its controls
 * take their state from m_search, m_status and m_dueSoon, which outlive them.
 */
#include "features/employees/presentation/employees_page.h"

#include "features/employees/employees_repository.h"
#include "features/employees/presentation/employees_logic.h"
#include "shared/async/fire_and_forget.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/labelled_field.h"
#include "shared/widgets/long_list.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/tap_card.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace kavo;
using namespace kavo::employees;

EmployeesPage::EmployeesPage(const PageContext& context, QWidget* parent) : Page(context, parent), m_list(new LongList)
{
    setObjectName(u"employeesPage"_s);
    m_list->setListMargins(QMargins(20, 20, 20, 24));
    m_list->setRowSpacing(12);
    // render() replaces the list with the loading and error views and later puts this same object
    // back with setBody(), so it is registered as kept before the first load.
    keepBody(m_list);
    // The desktop's pull-down: F5 reloads with the current search, filter and flag.
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    // F5 works while the focus is on the page or on a child such as the search box, and not from
    // elsewhere in the window.
    refresh->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, [this] { load(m_search.trimmed()); });
    load();
}

void EmployeesPage::load(const QString& search)
{
    // Only the search arrives as an argument. The status and the chip are read from members, so a
    // handler must store its new value before it calls load().
    m_load.start(this, container().read(employeesRepositoryProvider).fetchEmployees(search, m_status, m_dueSoon),
                 [this] { render(); });
    // An answer that came at once has been drawn already.
    if (m_load.isRunning())
        render();
}

void EmployeesPage::render()
{
    // buildRow() and headRow() dereference the loaded value without a check, so the list may have
    // rows only in this one state.
    const bool content = m_load.isDone() && m_load.value();
    if (!content)
        m_list->setRows(0, nullptr); // the next answer starts at the top, as a new page does
    if (m_load.isRunning())
        return showLoading(u"جاري تحميل الموظفين..."_s);
    if (!content)
        return showError(m_load.error(), [this] { load(m_search.trimmed()); });
    // One row more than there are employees: 25 items give 26 rows. An empty answer still gives
    // one row, which keeps the search and the filters within reach.
    m_list->setRows(1 + static_cast<int>(m_load.value()->items.size()), [this](int row) { return buildRow(row); });
    setBody(m_list);
}

QCoro::Task<void> EmployeesPage::addEmployee()
{
    // The page can be destroyed while the pushed form is open, and the coroutine resumes after
    // that. The pointer is tested before members are touched. The reload does not depend on
    // whether an employee was saved.
    QPointer<EmployeesPage> self(this);
    co_await navigator().push(u"/employees/new"_s);
    if (self)
        self->load(self->m_search.trimmed());
}

QWidget* EmployeesPage::buildRow(int row)
{
    if (row == 0)
        return headRow();
    // Row 0 is the head, so row 1 shows item 0.
    return employeeCard(m_load.value()->items.at(row - 1));
}

QWidget* EmployeesPage::headRow()
{
    const EmployeesListResult& result = *m_load.value();
    auto* body = new QWidget;
    body->setObjectName(u"employeesHead"_s);
    QVBoxLayout* column = makeCardColumn(body, 12);

    std::vector<IntroStat> stats;
    for (const LabelledText& s : listStats(result.summary))
        stats.push_back({s.label, s.value});
    column->addWidget(new PageIntroCard(u"الموظفون"_s, u"إدارة الرواتب والسلف والخصومات ومتابعة الاستحقاقات القادمة."_s,
                                        IconKind::badge, std::move(stats), nullptr, theme::color(theme::colors::deepTeal),
                                        theme::color(theme::colors::teal)));

    auto* search = new SearchField(u"ابحث باسم الموظف أو الهاتف أو الوظيفة"_s, [this](const QString& text) { load(text); });
    search->setObjectName(u"employeesSearch"_s);
    search->setAccessibleName(u"ابحث باسم الموظف أو الهاتف أو الوظيفة"_s);
    // The text is restored before textChanged is connected, so rebuilding the head does not write
    // back to m_search. The connection keeps m_search current for F5 and the filters.
    search->setText(m_search);
    search->setMinimumHeight(44);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) { m_search = text; });
    column->addWidget(search);
    column->addWidget(filtersRow());

    auto* add = makeFilledButton(u"إضافة موظف جديد"_s);
    add->setObjectName(u"addEmployeeButton"_s);
    add->setIcon(makeIcon(IconKind::person, theme::color(theme::colors::onBrand)));
    add->setMinimumHeight(46);
    connect(add, &QPushButton::clicked, this, [this] { fireAndForget(addEmployee()); });
    column->addWidget(add);

    // With no items there is no card row, so the empty message has to be part of the head.
    if (result.items.isEmpty())
        column->addWidget(new SectionCard(new EmptyView(u"لا يوجد موظفون لعرضهم حاليًا."_s)));
    return body;
}

QWidget* EmployeesPage::filtersRow()
{
    auto* row = new QWidget;
    auto* flow = new FlowLayout(row, 12);
    flow->setContentsMargins(0, 0, 0, 0);

    auto* status = new QComboBox;
    status->setObjectName(u"statusFilter"_s);
    for (const StatusFilter& f : statusFilters())
        status->addItem(f.label, f.value);
    status->setCurrentIndex(status->findData(m_status));
    auto* statusField = new LabelledField(u"الحالة"_s, status);
    statusField->setFixedWidth(220);
    // activated is emitted for a user's choice and not for setCurrentIndex(), so restoring the
    // status above starts no request.
    connect(status, &QComboBox::activated, this, [this, status](int index) {
        const QString value = status->itemData(index).toString();
        m_status = value.isEmpty() ? u"all"_s : value;
        load(m_search.trimmed());
    });
    flow->addWidget(statusField);

    auto* dueSoon = makeChip(u"استحقاق خلال 7 أيام"_s);
    dueSoon->setObjectName(u"dueSoonChip"_s);
    // Set before toggled is connected. That signal also fires on changes made by code, so in the
    // reverse order a checked chip would start a new load each time the head is built.
    dueSoon->setChecked(m_dueSoon);
    connect(dueSoon, &QPushButton::toggled, this, [this](bool on) {
        m_dueSoon = on;
        load(m_search.trimmed());
    });
    flow->addWidget(dueSoon);
    return row;
}

QWidget* EmployeesPage::employeeCard(const EmployeeEntity& e)
{
    auto* card = new TapCard(e.name);
    card->setObjectName(u"employeeCard"_s);
    QVBoxLayout* column = card->column();
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(makeLabel(e.name, theme::TextRole::titleMedium, 700), 1);
    const Badge status = statusBadge(e.status);
    top->addWidget(new SoftBadge(status.text, theme::color(status.color)));
    column->addLayout(top);
    column->addWidget(makeLabel(contactLine(e), theme::TextRole::bodyMedium, 0, theme::color(theme::colors::muted)));
    column->addWidget(makeBadgeRow(cardBadges(e)));
    card->finish();
    // The details screen is opened without waiting: the list is not reloaded when it closes.
    connect(card, &QPushButton::clicked, this,
            [this, id = e.id] { navigator().push(u"/employees/"_s + QString::number(id)); });
    return card;
}
