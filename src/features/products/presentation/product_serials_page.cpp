/*
 * Lists one product's serials with search, status filter and the actions to add, edit, copy and
 * delete. Everything shown comes from one load: reload requests it with the current search text
 * and filter, and render rebuilds the whole content from the result, which is why those two
 * choices are kept in members and not in the widgets. Adding, editing and deleting each ask the
 * user first, then hand a repository task to change, which awaits it, reports the outcome and
 * reloads on success. These coroutines may outlive the page, so each checks a guarded pointer
 * after waiting.
 */
#include "features/products/presentation/product_serials_page.h"
#include "shared/theme/accent_colors.h"

#include "shared/session/auth_controller.h"
#include "shared/theme/icons.h"
#include "features/products/presentation/product_serials_logic.h"
#include "features/products/presentation/serial_code_dialog.h"
#include "features/products/products_repository.h"
#include "shared/auth/permissions.h"
#include "shared/errors/error_text.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/accessible_text.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::products;

namespace {

constexpr QRgb kGrey = kavo::theme::colors::rowLabel;
constexpr QRgb kLightGrey = kavo::theme::colors::lightGrey;

// The selected look is fixed when the chip is built. A different choice shows up because picking a
// chip reloads, and the render that follows builds the chips again.
QPushButton* statusChip(const SerialStatusFilter& filter, bool selected, int index)
{
    QPushButton* chip = makeChip(filter.label);
    // The index makes each name unique, and the style rule below selects by that name, so
    // QPushButton#statusChip1 styles the second chip and no other.
    const QString name = QStringLiteral("statusChip%1").arg(index);
    chip->setObjectName(name);
    chip->setChecked(selected);
    const QColor color = QColor::fromRgba(filter.color);
    // Passing the values to one arg call fills the placeholders in a single pass, so a percent
    // sign inside an inserted value is not taken for another placeholder.
    chip->setStyleSheet(
        selected ? QStringLiteral("QPushButton#%1 { font-weight: 700; color: %2; background: %3; border: 1px solid %4; }")
                       .arg(name, color.name(), theme::cssColor(theme::withOpacity(filter.color, 0.16)),
                            theme::cssColor(theme::withOpacity(filter.color, 0.35)))
                 : QStringLiteral("QPushButton#%1 { font-weight: 700; color: %2; background: white; border: 1px solid %3; }")
                       .arg(name, QColor::fromRgba(kGrey).name(), QColor::fromRgba(kLightGrey).name()));
    return chip;
}

// The name serves as object name and as style selector, so it has to be a valid identifier. In the
// brand colour the button keeps the look makeOutlinedButton gave it; another colour overrides text
// and border, the border at 0.28 opacity. The icon is not recoloured here, so the caller passes
// one that already matches.
QPushButton* cardButton(const QString& text, const QIcon& icon, const char* name, QRgb color = theme::colors::brand)
{
    QPushButton* b = makeOutlinedButton(text);
    b->setObjectName(QLatin1String(name));
    b->setIcon(icon);
    if (color != theme::colors::brand)
        b->setStyleSheet(QStringLiteral("QPushButton#%1 { color: %2; border-color: %3; }")
                             .arg(QLatin1String(name), QColor::fromRgba(color).name(),
                                  theme::cssColor(theme::withOpacity(color, 0.28))));
    return b;
}

} // namespace

// Without the inventory right the list is not requested and the load is marked as failed, so a
// later render that finds the right granted shows an error with a retry.
ProductSerialsPage::ProductSerialsPage(const PageContext& context, std::int64_t productId, QWidget* parent)
    : Page(context, parent), m_productId(productId)
{
    setObjectName(QStringLiteral("productSerialsPage"));
    watch(container().read(authControllerProvider));
    if (canManageInventory(currentUser()))
        reload();
    else
        m_load.fail(QStringLiteral("ليس لديك صلاحية لإدارة السيريالات."));
    // The desktop's pull-down.
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    // The shortcut lives as long as the page, so the right is checked at each use; it may have
    // changed since construction.
    connect(refresh, &QShortcut::activated, this, [this] {
        if (canManageInventory(currentUser()))
            reload();
    });
    // In the refused branch nothing has been drawn before this call.
    render();
}

// Trims the search text only for the request. The member keeps what was typed, so the rebuilt
// field shows it unchanged. Rendering after start shows the waiting text, and the callback renders
// again once the load ends.
void ProductSerialsPage::reload()
{
    m_load.start(this,
                 container().read(productsRepositoryProvider).fetchSerials(m_productId, m_searchText.trimmed(), m_statusFilter),
                 [this] { render(); });
    render();
}

// The right is tested before the load, so serials fetched earlier are not drawn for a user who has
// lost access. The result is dereferenced only once the load has neither failed nor come back
// empty.
void ProductSerialsPage::render()
{
    if (!canManageInventory(currentUser()))
        return showForbidden(QStringLiteral("صلاحياتك لا تسمح بإدارة سيريالات المنتجات."));
    if (m_load.isRunning())
        return showLoading(QStringLiteral("جاري تحميل سيريالات المنتج..."));
    if (m_load.hasFailed() || !m_load.value())
        return showError(m_load.error(), [this] { reload(); });
    setScrollingBody(content(*m_load.value()));
}

QWidget* ProductSerialsPage::content(const ProductSerialsResult& result)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(14);

    QToolButton* add = makeIconButton(IconKind::add, QStringLiteral("إضافة سيريال"), theme::color(theme::colors::onBrand));
    add->setObjectName(QStringLiteral("addIconButton"));
    connect(add, &QToolButton::clicked, this, [this] { fireAndForget(createSerial()); });
    // The three figures are taken from the result's summary and not counted from its items, so
    // they need not match the number of cards below.
    column->addWidget(new PageIntroCard(
        QStringLiteral("سيريالات ") + result.product.name,
        QStringLiteral("إدارة أكواد القطع الفردية، متابعة حالتها، وتعديلها بسرعة من شاشة واحدة."), IconKind::qrCode,
        {{QStringLiteral("الإجمالي"), formatCompactNumber(result.summary.total)},
         {QStringLiteral("المتاح"), formatCompactNumber(result.summary.inStock)},
         {QStringLiteral("المباع"), formatCompactNumber(result.summary.sold)}},
        add, QColor::fromRgba(kavo::theme::colors::brand), QColor::fromRgba(kavo::theme::colors::teal)));

    auto* tools = new QWidget;
    auto* toolsColumn = new QVBoxLayout(tools);
    toolsColumn->setContentsMargins(0, 0, 0, 0);
    toolsColumn->setSpacing(12);
    // Submit and clear both reload with the field's own text, trimmed.
    auto* search = new SearchField(QStringLiteral("ابحث بالكود"), [this](const QString&) { reload(); });
    search->setObjectName(QStringLiteral("serialSearch"));
    // The field is new on each render, so the text is put back from the member. This happens
    // before textChanged is connected, so restoring it does not run the handler.
    search->setText(m_searchText);
    // Typing only records the text. The request waits for the field's own callback, which ignores
    // its argument and lets reload read the member, so this connection has to keep the member
    // current.
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) { m_searchText = text; });
    toolsColumn->addWidget(search);
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(chips, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    const QList<SerialStatusFilter>& filters = serialStatusFilters();
    for (int i = 0; i < filters.size(); ++i) {
        // Copied because the click handler outlives this loop pass. The same value decides which
        // chip is drawn as selected.
        const QString value = filters[i].value;
        QPushButton* chip = statusChip(filters[i], m_statusFilter == value, i);
        // Every tap loads again, also on the chip already chosen.
        connect(chip, &QPushButton::clicked, this, [this, value] {
            m_statusFilter = value;
            reload();
        });
        flow->addWidget(chip);
    }
    QPushButton* addButton = makeFilledButton(QStringLiteral("إضافة سيريال"));
    addButton->setObjectName(QStringLiteral("addSerialButton"));
    addButton->setIcon(makeIcon(IconKind::qrCode, theme::color(theme::colors::onBrand)));
    connect(addButton, &QPushButton::clicked, this, [this] { fireAndForget(createSerial()); });
    flow->addWidget(addButton);
    toolsColumn->addWidget(chips);
    column->addWidget(new SectionCard(tools));

    if (result.items.isEmpty()) {
        auto* empty = new SectionCard(new EmptyView(QStringLiteral("لا توجد أكواد مسجلة لهذا المنتج حتى الآن.")));
        empty->setObjectName(QStringLiteral("emptySerialsCard"));
        column->addWidget(empty);
    }
    for (const ProductSerialEntity& serial : result.items)
        column->addWidget(serialCard(serial));
    column->addStretch(1);
    return body;
}

// Builds the card for one serial: code and details beside the status, sale badges if there are
// any, then the three actions.
QWidget* ProductSerialsPage::serialCard(const ProductSerialEntity& serial)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* heading = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    QLabel* code = makeLabel(serial.code, theme::TextRole::titleMedium, 700);
    code->setObjectName(QStringLiteral("serialCode"));
    code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    titles->addWidget(code);
    titles->addWidget(makeLabel(serialDetailLine(serial), theme::TextRole::bodyMedium, 400,
                                QColor::fromRgba(theme::colors::muted)));
    heading->addLayout(titles, 1);
    heading->addWidget(new SoftBadge(serialStatusLabel(serial.status), serialStatusColor(serial.status)), 0, Qt::AlignTop);
    column->addLayout(heading);

    // The row is added only when there is something in it, so a serial without sale data gets no
    // empty gap in its card.
    const QStringList sale = serialSaleBadges(serial);
    if (!sale.isEmpty()) {
        std::vector<SoftBadge*> badges;
        for (const QString& text : sale)
            badges.push_back(new SoftBadge(text, QColor::fromRgba(kavo::theme::colors::danger)));
        column->addWidget(makeBadgeRow(badges));
    }

    auto* actions = new QWidget;
    auto* flow = new FlowLayout(actions, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    QPushButton* copy = cardButton(QStringLiteral("نسخ"), makeIcon(IconKind::copy, QColor::fromRgba(theme::colors::brand)), "copyButton");
    QPushButton* edit = cardButton(QStringLiteral("تعديل"), makeIcon(IconKind::edit, QColor::fromRgba(theme::colors::brand)), "editButton");
    // The danger colour is given twice, once for the icon and once for text and border, since
    // cardButton does not tint the icon.
    QPushButton* remove = cardButton(QStringLiteral("حذف"), makeIcon(IconKind::trash, QColor::fromRgba(theme::colors::danger)),
                                     "deleteButton", theme::colors::danger);
    // The handlers hold copies and not the reference, which points into the loaded result that a
    // reload can replace. Copying needs just the code; editing and deleting take the whole record,
    // since they use its id as well.
    connect(copy, &QPushButton::clicked, this, [this, c = serial.code] { copyCode(c); });
    connect(edit, &QPushButton::clicked, this, [this, serial] { fireAndForget(editSerial(serial)); });
    connect(remove, &QPushButton::clicked, this, [this, serial] { fireAndForget(deleteSerial(serial)); });
    // Every card has the three: the code tells them apart.
    for (QPushButton* b : {copy, edit, remove})
        nameForRecord(b, serial.code);
    flow->addWidget(copy);
    flow->addWidget(edit);
    flow->addWidget(remove);
    column->addWidget(actions);

    auto* card = new SectionCard(body);
    card->setObjectName(QStringLiteral("serialCard"));
    // The cards share one object name, so the id is stored as a property to tell them apart.
    card->setProperty("serialId", QVariant::fromValue<qlonglong>(serial.id));
    card->setAccessibleName(serial.code);
    describeByContent(card);
    return card;
}

// Asks for a code, then sends it. Cancelling and a blank answer both end here without a request or
// a message.
QCoro::Task<void> ProductSerialsPage::createSerial()
{
    QPointer<ProductSerialsPage> self(this);
    const std::optional<QString> answer =
        co_await askSerialCode(this, QStringLiteral("إضافة سيريال جديد"), QStringLiteral("إضافة"));
    const std::optional<QString> code = codeToCreate(answer);
    // The page is tested before container() and m_productId are used, because it may have been
    // deleted while the dialog was open.
    if (!self || !code)
        co_return;
    auto& products = container().read(productsRepositoryProvider);
    // The wrapper gives change the Task<void> it takes. It captures nothing and receives its
    // values as parameters: parameters are kept in the coroutine's frame, while captures would sit
    // in the temporary lambda, which is gone after this statement. The repository is passed by
    // reference and must outlive the call.
    QCoro::Task<void> call = [](ProductsRepository& r, std::int64_t id, QString c) -> QCoro::Task<void> {
        co_await r.createSerial(id, c);
    }(products, m_productId, *code);
    const QString done = QStringLiteral("تمت إضافة السيريال بنجاح.");
    co_await change(std::move(call), done);
}

// The record is taken by value so that it stays valid in the coroutine's frame even if the card it
// came from is rebuilt during the dialog.
QCoro::Task<void> ProductSerialsPage::editSerial(ProductSerialEntity serial)
{
    QPointer<ProductSerialsPage> self(this);
    const std::optional<QString> answer =
        co_await askSerialCode(this, QStringLiteral("تعديل كود القطعة"), QStringLiteral("حفظ"), serial.code);
    // The stored code is both the dialog's starting text and the value compared against, so saving
    // without a change sends nothing.
    const std::optional<QString> code = codeToUpdate(answer, serial.code);
    if (!self || !code)
        co_return;
    auto& products = container().read(productsRepositoryProvider);
    // Follows the pattern in createSerial: no captures, and the new code is copied into the frame
    // so that it lasts as long as the request.
    QCoro::Task<void> call = [](ProductsRepository& r, std::int64_t id, std::int64_t serialId, QString c) -> QCoro::Task<void> {
        co_await r.updateSerial(id, serialId, c);
    }(products, m_productId, serial.id, *code);
    const QString done = QStringLiteral("تم تحديث السيريال.");
    co_await change(std::move(call), done);
}

// Needs a confirmation instead of a code. The record is again a copy, since its id is read after
// the wait.
QCoro::Task<void> ProductSerialsPage::deleteSerial(ProductSerialEntity serial)
{
    QPointer<ProductSerialsPage> self(this);
    const bool confirmed = co_await confirmSerialDelete(this, serial.code);
    if (!self || !confirmed)
        co_return;
    // Already a Task<void>, so it goes to change without a wrapper.
    QCoro::Task<void> call = container().read(productsRepositoryProvider).deleteSerial(m_productId, serial.id);
    const QString done = QStringLiteral("تم حذف السيريال.");
    co_await change(std::move(call), done);
}

// The common end of adding, editing and deleting. Both parameters are taken by value because they
// must survive the suspension.
QCoro::Task<void> ProductSerialsPage::change(QCoro::Task<void> call, QString done)
{
    QPointer<ProductSerialsPage> self(this);
    QString failure;
    bool ok = true;
    try {
        // The task is moved because it can be awaited only by its one owner. An exception from the
        // request is rethrown at this point, which is why the await stands inside the try block.
        co_await std::move(call);
    } catch (...) {
        ok = false;
        // The message is produced inside the handler, since current_exception refers to the error
        // only while it is being handled.
        failure = errorText(std::current_exception());
    }
    // If the page has gone, only the message and the reload are dropped; the request itself has
    // already ended.
    if (!self)
        co_return;
    // A failure leaves the list as it is and reports the error, without loading again.
    if (!ok) {
        showSnackBar(failure);
        co_return;
    }
    showSnackBar(done);
    // Loads the list and its counts again with the search and filter in force at this moment,
    // which may differ from those set when the dialog was opened.
    reload();
}

void ProductSerialsPage::copyCode(const QString& code)
{
    QGuiApplication::clipboard()->setText(code);
    showSnackBar(QStringLiteral("تم نسخ الكود."));
}
