/*
 * Shows one client: contact data, money figures and a card for each sale. The constructor fetches
 * the record only for a user who may manage clients, and render() checks that permission again
 * before it chooses between loading, error and content. The record stays in m_load, and
 * buildContent() makes the whole widget tree anew from it, so nothing is kept in the widgets
 * between renders. Ratios, averages and states come from profileFigures() and saleFigures(); here
 * they are only formatted, coloured and placed.
 */
#include "features/clients/presentation/client_details_page.h"

#include "features/clients/clients_repository.h"
#include "features/clients/presentation/clients_logic.h"
#include "shared/auth/permissions.h"
#include "shared/session/auth_controller.h"
#include "shared/theme/accent_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/info_row.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/tap_card.h"
#include "shared/widgets/two_card_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::clients;

namespace {

constexpr QRgb kGreen = theme::colors::settled;
constexpr QRgb kAmber = theme::colors::amber;

// Counts the sales held in the record, so a client answered from the cache, which comes without
// its sales, shows 0.
QString invoicesCount(const ClientEntity& c)
{
    return formatCompactNumber(static_cast<std::int64_t>(c.sales.size())) + QStringLiteral(" فاتورة");
}

// `opens` controls the hint and whether the card can be pressed; the click itself is connected by
// buildContent() under the same flag, and the two must agree.
TapCard* saleCard(const SaleEntity& s, bool opens)
{
    const ClientSaleFigures f = saleFigures(s);
    // One colour for the status badge, the progress bar and the remaining amount, so they cannot
    // contradict each other: amber while something is owed, else green.
    const QColor state = QColor::fromRgba(f.owing ? kAmber : kGreen);
    auto* card = new TapCard(QStringLiteral("فاتورة #") + QString::number(s.id));
    // std::int64_t is a different built-in type from platform to platform; the explicit qlonglong
    // gives readers of the property the same one everywhere.
    card->setProperty("saleId", QVariant::fromValue<qlonglong>(s.id));
    QVBoxLayout* column = card->column();
    auto* top = new QHBoxLayout;
    top->addWidget(makeLabel(QStringLiteral("فاتورة #") + QString::number(s.id), theme::TextRole::titleMedium, 700), 1);
    top->addWidget(new SoftBadge(saleStatusText(s.status), state));
    column->addLayout(top);
    column->addWidget(new ProgressBar(f.paidRatio, state));
    // Total and paid are the sale's own fields, while the remaining amount comes from
    // saleFigures(), as the ratio and the colour do.
    column->addWidget(makeBadgeRow({
        new SoftBadge(QStringLiteral("الإجمالي ") + formatCurrency(s.amount), QColor::fromRgba(theme::colors::brand)),
        new SoftBadge(QStringLiteral("المدفوع ") + formatCurrency(s.amountPaid), QColor::fromRgba(kGreen)),
        new SoftBadge(QStringLiteral("المتبقي ") + formatCurrency(f.remaining), state),
        new SoftBadge(QStringLiteral("عدد البنود ") + formatCompactNumber(s.itemsCount), QColor::fromRgba(theme::colors::slate)),
    }));
    column->addWidget(new InfoRow(QStringLiteral("التاريخ"), s.saleDate));
    column->addWidget(new InfoRow(QStringLiteral("المستخدم"), s.userName));
    // Trimming serves the test alone: notes of only spaces get no row, other notes are shown as
    // stored.
    if (!s.notes.trimmed().isEmpty())
        column->addWidget(new InfoRow(QStringLiteral("ملاحظات"), s.notes));
    if (opens) {
        auto* hint = makeLabel(QStringLiteral("اضغط لعرض التفاصيل"), theme::TextRole::bodySmall, 700,
                               QColor::fromRgba(theme::colors::brand));
        hint->setObjectName(QStringLiteral("openHint"));
        hint->setWordWrap(false);
        // At the row's end, the left-hand side in right-to-left reading.
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(hint);
        column->addLayout(row);
    }
    card->setTappable(opens);
    card->finish();
    return card;
}

} // namespace

ClientDetailsPage::ClientDetailsPage(const PageContext& context, std::int64_t id, QWidget* parent)
    : Page(context, parent), m_id(id)
{
    setObjectName(QStringLiteral("clientDetailsPage"));
    watch(container().read(authControllerProvider));
    // Without the permission no request is sent. The load is marked as failed instead, so if the
    // permission is there at a later render(), the page shows this error with a retry that does
    // fetch.
    if (canManageClients(currentUser())) {
        reload();
    } else {
        m_load.fail(QStringLiteral("ليس لديك صلاحية لعرض العميل."));
        render();
    }
}

// Serves the first load and the error view's retry. The callback carries no data because render()
// reads the outcome from m_load.
void ClientDetailsPage::reload()
{
    m_load.start(this, container().read(clientsRepositoryProvider).fetchClient(m_id), [this] { render(); });
    // An answer that came at once has been drawn already.
    if (m_load.isRunning())
        render();
}

void ClientDetailsPage::render()
{
    // Comes before the load's state, so a client that is already loaded is not drawn for a user
    // who no longer has the permission.
    if (!canManageClients(currentUser()))
        return showForbidden(QStringLiteral("صلاحياتك لا تسمح بعرض تفاصيل العميل."));
    if (m_load.isRunning())
        return showLoading(QStringLiteral("جاري تحميل بيانات العميل..."));
    // The second test covers a load that has neither failed nor produced a record, and it guards
    // the dereference below.
    if (m_load.hasFailed() || !m_load.value())
        return showError(m_load.error(), [this] { reload(); });
    setBody(makeScrollPage(buildContent(*m_load.value())));
}

QWidget* ClientDetailsPage::buildContent(const ClientEntity& c)
{
    const ClientProfileFigures f = profileFigures(c);
    // Shared by the collection card and the balance badge, so both turn amber together when the
    // client is in arrears.
    const QColor state = QColor::fromRgba(f.inArrears ? kAmber : kGreen);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(16);

    // The button is placed on the intro card, which is given the brand colours below, hence the
    // onBrand icon.
    auto* edit = makeIconButton(IconKind::edit, QStringLiteral("تعديل العميل"), theme::color(theme::colors::onBrand));
    edit->setObjectName(QStringLiteral("editClientButton"));
    connect(edit, &QToolButton::clicked, this,
            [this] { navigator().push(QStringLiteral("/clients/") + QString::number(m_id) + QStringLiteral("/edit")); });
    column->addWidget(new PageIntroCard(c.name, QStringLiteral("تفاصيل العميل، بيانات التواصل، والحالة المالية المرتبطة به."),
                                        IconKind::account,
                                        {{QStringLiteral("إجمالي المبيعات"), formatCurrency(c.totalSales)},
                                         {QStringLiteral("المدفوع"), formatCurrency(c.totalPaidSales)},
                                         {QStringLiteral("المتبقي"), formatCurrency(c.outstanding)}},
                                        edit, theme::color(theme::colors::brand), theme::color(theme::colors::brandDeep)));

    // The text and the bar are fed the same ratio, so the percentage shown and the filled part
    // agree.
    auto* collection = new ProgressInsightCard(
        QStringLiteral("نسبة التحصيل"), detailsPercentText(f.collectionRatio), f.collectionRatio,
        QStringLiteral("تم تحصيل ") + formatCurrency(c.totalPaidSales) + QStringLiteral(" من أصل ") + formatCurrency(c.totalSales),
        IconKind::wallet, state);
    collection->setObjectName(QStringLiteral("collectionCard"));
    // The helper returns the card together with its inner column: rows go into the column, and the
    // card goes into the page.
    const HeadedCard summary = makeHeadedCard(QStringLiteral("ملخص العلاقة"),
                                              QStringLiteral("نظرة سريعة على نشاط العميل وسرعة تحصيل الفواتير."));
    summary.column->addWidget(makeBadgeRow({
        new SoftBadge(invoicesCount(c), QColor::fromRgba(theme::colors::slate)),
        new SoftBadge(QStringLiteral("متوسط الفاتورة ") + formatCurrency(f.averageInvoice), QColor::fromRgba(theme::colors::brand)),
        new SoftBadge(f.inArrears ? QStringLiteral("يوجد متبقي مستحق") : QStringLiteral("الحساب متوازن"), state),
    }));
    column->addWidget(new TwoCardRow(collection, summary.card));

    const HeadedCard contact = makeHeadedCard(QStringLiteral("بيانات التواصل"),
                                              QStringLiteral("معلومات العميل الأساسية للوصول السريع والمتابعة."));
    contact.column->addWidget(new InfoRow(QStringLiteral("الهاتف"), c.phone));
    contact.column->addWidget(makeDivider());
    contact.column->addWidget(new InfoRow(QStringLiteral("البريد"), c.email));
    contact.column->addWidget(makeDivider());
    contact.column->addWidget(new InfoRow(QStringLiteral("العنوان"), c.address));
    column->addWidget(contact.card);

    // Blank notes leave out the whole card with its heading, not just the text.
    if (!c.notes.trimmed().isEmpty()) {
        auto* notes = makeLabel(c.notes, theme::TextRole::bodyMedium, 500);
        notes->setObjectName(QStringLiteral("clientNotes"));
        notes->setStyleSheet(QStringLiteral("QLabel#clientNotes { background: %1; border-radius: 14px; padding: 12px 14px; }")
                                 .arg(theme::cssColor(theme::color(theme::colors::noteFill))));
        // Lets the user mark and copy the notes with the mouse, which a plain label does not
        // allow.
        notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
        const HeadedCard notesCard = makeHeadedCard(QStringLiteral("ملاحظات العميل"),
                                                    QStringLiteral("أي توضيحات أو تفاصيل محفوظة على الملف."));
        notesCard.column->addWidget(notes);
        column->addWidget(notesCard.card);
    }

    column->addWidget(new SectionHeader(QStringLiteral("فواتير العميل"),
                                        QStringLiteral("سجل المبيعات المرتبط بهذا العميل مع حالة كل فاتورة."),
                                        new SoftBadge(invoicesCount(c), QColor::fromRgba(theme::colors::brand))));
    // The heading and its count stay above this notice, and the loop below then has nothing to
    // add.
    if (c.sales.isEmpty())
        column->addWidget(new SectionCard(new EmptyView(QStringLiteral("لا توجد فواتير مسجلة لهذا العميل حتى الآن."))));
    // Seeing sales is a permission apart from managing clients: a user with only the latter still
    // gets every invoice card, without the hint and without a way to open it.
    const bool opens = canViewSales(currentUser());
    for (const SaleEntity& s : c.sales) {
        TapCard* card = saleCard(s, opens);
        // The id is copied into the handler because `s` refers to the record in m_load, which a
        // reload may replace while the card still exists.
        if (opens)
            connect(card, &QPushButton::clicked, this,
                    [this, id = s.id] { navigator().push(QStringLiteral("/sales/") + QString::number(id)); });
        column->addWidget(card);
    }
    // Takes up spare height, so in a tall window the cards stay together at the top instead of
    // spreading out.
    column->addStretch(1);
    return body;
}
