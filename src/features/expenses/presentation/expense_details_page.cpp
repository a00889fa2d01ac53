/*
 * Loads one expense by id and shows it as an intro card above a card of rows. reload() starts the
 * request and render() chooses the view from the current user's rights and the state of m_load, so
 * both run again safely on a retry.
 */
#include "features/expenses/presentation/expense_details_page.h"

#include "features/expenses/expenses_repository.h"
#include "features/expenses/presentation/expenses_logic.h"
#include "shared/auth/permissions.h"
#include "shared/session/auth_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"
#include "shared/theme/icons.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/info_row.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/section_card.h"

#include <QToolButton>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::expenses;
using namespace Qt::StringLiterals;

ExpenseDetailsPage::ExpenseDetailsPage(const PageContext& context, std::int64_t id, QWidget* parent)
    : Page(context, parent), m_id(id)
{
    setObjectName(u"expenseDetailsPage"_s);
    watch(container().read(authControllerProvider));
    // Without the right to view, no request is sent and the load is marked as failed. Should the
    // right arrive later, a redraw finds that failure and offers the retry, which calls reload().
    if (canViewExpenses(currentUser()))
        reload();
    else
        m_load.fail(u"ليس لديك صلاحية لعرض المصروف."_s);
    render();
}

void ExpenseDetailsPage::reload()
{
    m_load.start(this, container().read(expensesRepositoryProvider).fetchExpense(m_id), [this] { render(); });
    // A request that finished at once has already drawn through its callback, so only a running
    // one needs the loading view drawn here.
    if (m_load.isRunning())
        render();
}

void ExpenseDetailsPage::render()
{
    // The right is tested before the load state, so an expense that is already loaded is not drawn
    // for a user who no longer has it.
    if (!canViewExpenses(currentUser()))
        return showForbidden(u"صلاحياتك لا تسمح بعرض تفاصيل المصروف."_s);
    if (m_load.isRunning())
        return showLoading(u"جاري تحميل بيانات المصروف..."_s);
    // A finished load without a value is treated as an error too, since buildContent() needs a
    // real entity.
    if (m_load.hasFailed() || !m_load.value())
        return showError(m_load.error(), [this] { reload(); });
    setScrollingBody(buildContent(*m_load.value()));
}

QWidget* ExpenseDetailsPage::buildContent(const ExpenseEntity& e)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(16);
    const QString priority = priorityLabel(e.priority);
    // Stays null for a user who may not edit this expense, and the intro card is then given no
    // button. The check takes the id of the user who recorded it, so the answer can differ between
    // expenses.
    QToolButton* edit = nullptr;
    if (canEditExpense(currentUser(), e.userId)) {
        edit = makeIconButton(IconKind::edit, u"تعديل المصروف"_s, theme::color(theme::colors::onBrand));
        edit->setObjectName(u"editExpenseButton"_s);
        // For id 42 this is /expenses/42/edit.
        const QString route = u"/expenses/"_s + QString::number(m_id) + u"/edit"_s;
        connect(edit, &QToolButton::clicked, this, [this, route] { (void)navigator().push(route); });
    }
    column->addWidget(new PageIntroCard(e.title, u"تفاصيل المصروف، الصندوق المستخدم، والمستخدم الذي قام بالتسجيل."_s,
                                        IconKind::receipt,
                                        {{u"القيمة"_s, formatCurrency(e.amount)}, {u"الأهمية"_s, priority}}, edit,
                                        theme::color(theme::colors::rust),
                                        theme::color(theme::colors::copper)));
    auto* rows = new QWidget;
    QVBoxLayout* c = makeCardColumn(rows, 10);
    c->addWidget(new InfoRow(u"التاريخ"_s, e.expenseDate));
    c->addWidget(new InfoRow(u"الأهمية"_s, priority));
    c->addWidget(new InfoRow(u"الصندوق"_s, e.cashAccountName));
    c->addWidget(new InfoRow(u"المستخدم"_s, e.userName));
    c->addWidget(new InfoRow(u"الوصف"_s, e.description));
    column->addWidget(new SectionCard(rows));
    // Takes up the spare height so the cards stay at the top of a tall window.
    column->addStretch(1);
    return body;
}
