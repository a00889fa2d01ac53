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

EmployeesPage::EmployeesPage(const PageContext& context, QWidget* parent) : Page(context, parent)
{
    setObjectName(u"employeesPage"_s);
    // The desktop's pull-down: F5 reloads with the current search, filter and flag.
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    refresh->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, [this] { load(m_search.trimmed()); });
    load();
}

void EmployeesPage::load(const QString& search)
{
    m_load.start(this, container().read(employeesRepositoryProvider).fetchEmployees(search, m_status, m_dueSoon),
                 [this] { render(); });
    render();
}

void EmployeesPage::render()
{
    if (m_load.isRunning())
        return showLoading(u"جاري تحميل الموظفين..."_s);
    if (m_load.hasFailed() || !m_load.value())
        return showError(m_load.error(), [this] { load(m_search.trimmed()); });
    setScrollingBody(buildContent(*m_load.value()));
}

QCoro::Task<void> EmployeesPage::addEmployee()
{
    QPointer<EmployeesPage> self(this);
    co_await navigator().push(u"/employees/new"_s);
    if (self)
        self->load(self->m_search.trimmed());
}

QWidget* EmployeesPage::buildContent(const EmployeesListResult& result)
{
    auto* body = new QWidget;
    QVBoxLayout* column = makeCardColumn(body, 12);
    column->setContentsMargins(20, 20, 20, 24);

    std::vector<IntroStat> stats;
    for (const LabelledText& s : listStats(result.summary))
        stats.push_back({s.label, s.value});
    column->addWidget(new PageIntroCard(u"الموظفون"_s, u"إدارة الرواتب والسلف والخصومات ومتابعة الاستحقاقات القادمة."_s,
                                        IconKind::badge, std::move(stats), nullptr, theme::color(theme::colors::deepTeal),
                                        theme::color(theme::colors::teal)));

    auto* search = new SearchField(u"ابحث باسم الموظف أو الهاتف أو الوظيفة"_s, [this](const QString& text) { load(text); });
    search->setObjectName(u"employeesSearch"_s);
    search->setAccessibleName(u"ابحث باسم الموظف أو الهاتف أو الوظيفة"_s);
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

    if (result.items.isEmpty())
        column->addWidget(new SectionCard(new EmptyView(u"لا يوجد موظفون لعرضهم حاليًا."_s)));
    for (const EmployeeEntity& e : result.items)
        column->addWidget(employeeCard(e));
    column->addStretch(1);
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
    connect(status, &QComboBox::activated, this, [this, status](int index) {
        const QString value = status->itemData(index).toString();
        m_status = value.isEmpty() ? u"all"_s : value;
        load(m_search.trimmed());
    });
    flow->addWidget(statusField);

    auto* dueSoon = makeChip(u"استحقاق خلال 7 أيام"_s);
    dueSoon->setObjectName(u"dueSoonChip"_s);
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
    std::vector<SoftBadge*> badges;
    for (const Badge& b : cardBadges(e))
        badges.push_back(new SoftBadge(b.text, theme::color(b.color)));
    column->addWidget(makeBadgeRow(badges));
    card->finish();
    // The details screen is opened without waiting: the list is not reloaded when it closes.
    connect(card, &QPushButton::clicked, this,
            [this, id = e.id] { navigator().push(u"/employees/"_s + QString::number(id)); });
    return card;
}
