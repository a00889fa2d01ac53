/*
 * Loads one employee and shows it as an introduction, two action buttons, detail rows and a
 * payment history. The load state drives everything: reload() starts a request, and render() picks
 * the loading view, the error view or freshly built content from it. The edit, movement and raise
 * buttons all pass through open(), which pushes another screen and reloads when it closes. Content
 * is rebuilt on every render, so no pointer to a widget inside it is kept.
 */
#include "features/employees/presentation/employee_details_page.h"

#include "features/employees/employees_repository.h"
#include "features/employees/presentation/employees_logic.h"
#include "shared/async/fire_and_forget.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/accessible_text.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/info_row.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace kavo;
using namespace kavo::employees;

namespace {

// Builds one entry of the history: amount and type badge on top, the meta line below, then the
// note if there is one.
QWidget* paymentCard(const EmployeePaymentEntity& p)
{
    auto* holder = new QWidget;
    QVBoxLayout* column = makeCardColumn(holder, 8);
    const QString amount = formatCurrency(p.amount);
    const Badge type = paymentTypeBadge(p.type);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    // The stretch of 1 gives the amount the spare width, which pushes the badge to the far end of
    // the row.
    top->addWidget(makeLabel(amount, theme::TextRole::titleMedium, 700), 1);
    top->addWidget(new SoftBadge(type.text, theme::color(type.color)));
    column->addLayout(top);
    column->addWidget(makeLabel(paymentMetaLine(p), theme::TextRole::bodySmall, 0, theme::color(theme::colors::muted)));
    const QString notes = paymentNoteLine(p);
    // An empty note adds no label, so it leaves no blank line in the card.
    if (!notes.isEmpty())
        column->addWidget(makeLabel(notes, theme::TextRole::bodyMedium));
    auto* card = new SectionCard(holder);
    card->setObjectName(u"paymentCard"_s);
    // The card is announced by type and amount together, since the two are separate labels on
    // screen.
    card->setAccessibleName(type.text + u" "_s + amount);
    describeByContent(card);
    return card;
}

} // namespace

EmployeeDetailsPage::EmployeeDetailsPage(const PageContext& context, std::int64_t id, QWidget* parent)
    : Page(context, parent), m_id(id)
{
    setObjectName(u"employeeDetailsPage"_s);
    reload();
}

// Serves the first load, the retry button and the return from another screen. The load is started
// before render() is called, so that render() finds it running and shows the loading view; the
// callback renders again when it ends.
void EmployeeDetailsPage::reload()
{
    m_load.start(this, container().read(employeesRepositoryProvider).fetchEmployee(m_id), [this] { render(); });
    render();
}

void EmployeeDetailsPage::render()
{
    if (m_load.isRunning())
        return showLoading(u"جاري تحميل بيانات الموظف..."_s);
    // A load that ended without a value is treated like a failure, which makes the dereference
    // below valid.
    if (m_load.hasFailed() || !m_load.value())
        return showError(m_load.error(), [this] { reload(); });
    setScrollingBody(buildContent(*m_load.value()));
}

// The location is taken by value because the coroutine is suspended for as long as the other
// screen is open, well after the caller's temporary string is gone. The page itself may be
// destroyed in that time, so it is reached through a QPointer afterwards.
QCoro::Task<void> EmployeeDetailsPage::openAndReload(QString location)
{
    QPointer<EmployeeDetailsPage> self(this);
    co_await navigator().push(location);
    // Whether or not anything was saved there: the figures are the server's to tell.
    if (self)
        self->reload();
}

// Builds the route from the employee's id: id 7 with "/edit" opens /employees/7/edit.
void EmployeeDetailsPage::open(const QString& tail)
{
    fireAndForget(openAndReload(u"/employees/"_s + QString::number(m_id) + tail));
}

QWidget* EmployeeDetailsPage::introCard(const EmployeeEntity& e)
{
    auto* edit = makeIconButton(IconKind::edit, u"تعديل الموظف"_s, theme::color(theme::colors::onBrand));
    edit->setObjectName(u"editEmployeeButton"_s);
    connect(edit, &QToolButton::clicked, this, [this] { open(u"/edit"_s); });
    std::vector<IntroStat> stats;
    for (const LabelledText& s : detailStats(e))
        stats.push_back({s.label, s.value});
    return new PageIntroCard(e.name, u"ملف الموظف، الرصيد المستحق، وسجل الحركات المالية المرتبطة به."_s, IconKind::badge,
                             std::move(stats), edit, theme::color(theme::colors::deepTeal),
                             theme::color(theme::colors::teal));
}

QWidget* EmployeeDetailsPage::actionsCard()
{
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(holder, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    auto* payment = makeFilledButton(u"إضافة حركة"_s);
    payment->setObjectName(u"addPaymentButton"_s);
    payment->setIcon(makeIcon(IconKind::payments, theme::color(theme::colors::onBrand)));
    auto* raise = makeOutlinedButton(u"زيادة راتب"_s);
    raise->setObjectName(u"raiseSalaryButton"_s);
    raise->setIcon(makeIcon(IconKind::trendingUp, theme::color(theme::colors::brand)));
    for (QPushButton* b : {payment, raise}) {
        b->setFixedWidth(210);
        b->setMinimumHeight(46);
        flow->addWidget(b);
    }
    connect(payment, &QPushButton::clicked, this, [this] { open(u"/payment"_s); });
    connect(raise, &QPushButton::clicked, this, [this] { open(u"/raise"_s); });
    return new SectionCard(holder);
}

QWidget* EmployeeDetailsPage::buildContent(const EmployeeEntity& e)
{
    auto* body = new QWidget;
    QVBoxLayout* column = makeCardColumn(body, 16);
    column->setContentsMargins(20, 20, 20, 24);
    column->addWidget(introCard(e));
    column->addWidget(actionsCard());

    auto* info = new QWidget;
    QVBoxLayout* rows = makeCardColumn(info, 4);
    for (const LabelledText& row : detailRows(e)) {
        // The divider goes in before each row but the first, so three rows give five items and no
        // line at either end.
        if (rows->count() > 0)
            rows->addWidget(makeDivider());
        rows->addWidget(new InfoRow(row.label, row.value));
    }
    column->addWidget(new SectionCard(info));

    column->addWidget(makeLabel(u"سجل الحركات"_s, theme::TextRole::titleLarge, 800));
    auto* history = new QWidget;
    QVBoxLayout* cards = makeCardColumn(history, 12);
    // With no payments the loop below adds nothing, so this card is all the history shows.
    if (e.payments.isEmpty())
        cards->addWidget(new SectionCard(new EmptyView(u"لا توجد حركات مالية مسجلة لهذا الموظف."_s)));
    for (const EmployeePaymentEntity& p : e.payments)
        cards->addWidget(paymentCard(p));
    column->addWidget(history);
    // The stretch takes the leftover height, so the cards stay at the top on a tall window.
    column->addStretch(1);
    return body;
}
