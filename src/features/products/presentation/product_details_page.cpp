/*
 * Loads one product and lays it out as a scrolling column of cards. reload starts the request held
 * in m_load and calls render, and render then picks the forbidden, loading, error or content view
 * from the user's rights and the state of that load. content derives the stock figures once,
 * builds the summary and identity cards itself and leaves the code previews to codeTools and the
 * serial counts to serialsCard. Both serials buttons run openSerials, which waits for the pushed
 * page to finish and then loads the product again.
 */
#include "features/products/presentation/product_details_page.h"
#include "shared/theme/accent_colors.h"

#include "shared/session/auth_controller.h"
#include "shared/theme/icons.h"
#include "features/products/presentation/code_preview_card.h"
#include "features/products/presentation/code_views.h"
#include "features/products/presentation/product_details_logic.h"
#include "features/products/products_repository.h"
#include "platform/ui/url_opener.h"
#include "shared/auth/permissions.h"
#include "shared/models/app_user.h"
#include "shared/server/server_capabilities.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/info_row.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/two_card_row.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::products;

namespace {

// The two code cards side by side while both fit at their narrowest (16 apart), else one under
// the other.
class CodeCardsRow : public QWidget {
public:
    // Takes both cards as children, so they belong to the row and not to whichever layout is
    // current. The first place call stacks them, which gives the row a layout before any resize
    // event arrives.
    CodeCardsRow(QWidget* first, QWidget* second) : m_first(first), m_second(second)
    {
        first->setParent(this);
        second->setParent(this);
        place(false);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // The gap counts towards the space needed: were minWidth 300, the row would switch at 616,
        // with 615 still stacked. The width comes from the event, so the choice follows the size
        // being applied.
        place(event->size().width() >= 2 * CodePreviewCard::minWidth + gap);
        QWidget::resizeEvent(event);
    }

private:
    static constexpr int gap = 16;
    // Swaps the layout only when the arrangement changes, so ordinary resizing rebuilds nothing.
    void place(bool sideBySide)
    {
        // The layout() test matters on the first call: m_sideBySide already starts as false, so
        // comparing the flags alone would return early and leave the row without a layout.
        if (layout() && sideBySide == m_sideBySide)
            return;
        m_sideBySide = sideBySide;
        // A widget holds one layout at a time, so the old one has to go before the next is
        // constructed on this. Deleting a layout leaves its widgets alive, and on the first call
        // this deletes a null pointer, which does nothing.
        delete layout();
        // The two branches have different pointer types; casting one to the common base lets the
        // conditional expression compile.
        QBoxLayout* box = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(gap);
        // Side by side, top alignment lets cards of unequal height start on one line without being
        // stretched to match. Stacked, the empty alignment lets each card fill the width.
        box->addWidget(m_first, 0, sideBySide ? Qt::AlignTop : Qt::Alignment());
        box->addWidget(m_second, 0, sideBySide ? Qt::AlignTop : Qt::Alignment());
        box->addStretch(1);
    }

    QWidget* m_first;
    QWidget* m_second;
    // Describes the layout in place, so it means something only once place has run.
    bool m_sideBySide = false;
};

} // namespace

// Without the inventory right no request is made. The load is marked as failed instead, so if a
// later render finds the right granted, it reaches the error view, whose retry runs reload.
ProductDetailsPage::ProductDetailsPage(const PageContext& context, std::int64_t id, QWidget* parent)
    : Page(context, parent), m_id(id)
{
    setObjectName(QStringLiteral("productDetailsPage"));
    watch(container().read(authControllerProvider));
    if (canManageInventory(currentUser()))
        reload();
    else
        m_load.fail(QStringLiteral("ليس لديك صلاحية لعرض المنتج."));
    // The refused branch has drawn nothing yet, so this call is what puts its view on the page.
    render();
}

// An admin passes by role alone, anyone else needs the permission in their list, and having no
// user counts as no. The answer is used twice, as an argument of the load and for offering the
// buttons in content.
bool ProductDetailsPage::canManageSerials() const
{
    const AppUser* user = currentUser();
    return user && (user->role == QLatin1String("admin") || user->permissions.contains(QStringLiteral("inventory.manage")));
}

// Start comes before render because render reads m_load: in this order it finds the load running
// and shows the waiting text. The callback renders again when the load ends.
void ProductDetailsPage::reload()
{
    m_load.start(this,
                 loadProductDetails(container().read(serverCapabilitiesProvider), container().read(productsRepositoryProvider),
                                    m_id, canManageSerials()),
                 [this] { render(); });
    render();
}

// The checks run in a fixed order. The right comes first, so data already loaded is not drawn for
// a user who has since lost access, and the value is dereferenced only after running, failed and
// empty loads have been turned away.
void ProductDetailsPage::render()
{
    if (!canManageInventory(currentUser()))
        return showForbidden(QStringLiteral("صلاحياتك لا تسمح بعرض المنتج."));
    if (m_load.isRunning())
        return showLoading(QStringLiteral("جاري تحميل بيانات المنتج..."));
    if (m_load.hasFailed() || !m_load.value())
        return showError(m_load.error(), [this] { reload(); });
    // The content is built anew on each render, so nothing worth keeping may live only in its
    // widgets.
    setBody(makeScrollPage(content(*m_load.value())));
}

QWidget* ProductDetailsPage::content(const ProductDetailsData& data)
{
    const ProductEntity& p = data.product;
    // Derived once and shared by the health card, the quantity badge, the identity badge and the
    // minimum row, which keeps their colour and wording in agreement.
    const DetailsStock stock = detailsStock(p);
    // Needs both the user's right and a server that supports product codes. The same flag governs
    // the icon here and the button in serialsCard, so the two appear or stay away together.
    const bool serialsOffered = canManageSerials() && data.productCodesSupported;

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(16);

    // Stays null when serials are not offered, and the intro card is then given no trailing
    // button.
    QToolButton* serialsIcon = nullptr;
    if (serialsOffered) {
        serialsIcon = new QToolButton;
        serialsIcon->setObjectName(QStringLiteral("serialsIconButton"));
        serialsIcon->setIcon(makeIcon(IconKind::qrScanner, theme::color(theme::colors::onBrand)));
        serialsIcon->setIconSize(QSize(24, 24));
        serialsIcon->setAutoRaise(true);
        serialsIcon->setCursor(Qt::PointingHandCursor);
        serialsIcon->setAccessibleName(QStringLiteral("إدارة السيريالات"));
        serialsIcon->setToolTip(QStringLiteral("إدارة السيريالات"));
        connect(serialsIcon, &QToolButton::clicked, this, [this] { fireAndForget(openSerials()); });
    }
    // The value shown is quantity times unit price, worked out here and again for the summary
    // badge: 12 pieces at 2.5 give 30. A change to one calculation has to be made in the other
    // too.
    column->addWidget(new PageIntroCard(
        p.name, QStringLiteral("تفاصيل المنتج، معاينة الملصقات، وعدد السيريالات المتاحة للحركة."), IconKind::inventory,
        {{QStringLiteral("السعر"), formatCurrency(p.unitPrice)},
         {QStringLiteral("الكمية"), formatCompactNumber(p.quantity)},
         {QStringLiteral("القيمة"), formatCurrency(p.quantity * p.unitPrice)}},
        serialsIcon, QColor::fromRgba(kavo::theme::colors::brand), QColor::fromRgba(kavo::theme::colors::brandLight)));

    // Stock health beside the summary.
    auto* health = new ProgressInsightCard(QStringLiteral("صحة المخزون"), stock.healthValue, stock.health,
                                           stock.healthCaption, IconKind::heartMonitor, stock.color);
    health->setObjectName(QStringLiteral("stockHealthCard"));
    auto* summary = new QWidget;
    auto* summaryColumn = makeCardColumn(summary);
    summaryColumn->addWidget(new SectionHeader(QStringLiteral("ملخص المنتج"),
                                               QStringLiteral("تقييم سريع للسعر والمخزون والقيمة الحالية داخل المستودع.")));
    summaryColumn->addWidget(makeBadgeRow({
        new SoftBadge(QStringLiteral("القيمة ") + formatCurrency(p.quantity * p.unitPrice), QColor::fromRgba(kavo::theme::colors::slate)),
        new SoftBadge(QStringLiteral("الكمية ") + formatCompactNumber(p.quantity), stock.color),
        new SoftBadge(categoryBadgeText(p), QColor::fromRgba(kavo::theme::colors::amethyst)),
    }));
    summaryColumn->addStretch(1);
    column->addWidget(new TwoCardRow(health, new SectionCard(summary)));

    // Identity.
    auto* identity = new QWidget;
    auto* identityColumn = makeCardColumn(identity);
    identityColumn->addWidget(new SectionHeader(QStringLiteral("هوية المنتج"),
                                                QStringLiteral("البيانات المرجعية الأساسية لهذا الصنف داخل المخزون."),
                                                new SoftBadge(stock.identityBadge, stock.color)));
    // The category appears here as stored, while the summary badge passes it through
    // categoryBadgeText, which has wording for a blank one.
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("SKU"), p.sku},
        {QStringLiteral("المخزن"), p.warehouseName},
        {QStringLiteral("التصنيف"), p.categoryName},
        {QStringLiteral("الحد الأدنى"), stock.minimumText},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // The divider goes before each row but the first, so four rows get three dividers and none
        // trails at the end.
        if (i > 0)
            identityColumn->addWidget(makeDivider());
        identityColumn->addWidget(new InfoRow(rows[i].first, rows[i].second));
    }
    column->addWidget(new SectionCard(identity));

    column->addWidget(codeTools(data));
    column->addWidget(serialsCard(data, serialsOffered));
    column->addStretch(1);
    return body;
}

// Returns either one notice card or the pair of previews, so content can add the result without
// knowing which it got.
QWidget* ProductDetailsPage::codeTools(const ProductDetailsData& data)
{
    if (!data.showsCodeTools()) {
        auto* card = new SectionCard(new SectionHeader(
            QStringLiteral("أدوات الأكواد غير متاحة"),
            QStringLiteral("نسخة الخادم الحالية لا تدعم معاينة الباركود وQR أو إدارة السيريالات بعد.")));
        card->setObjectName(QStringLiteral("codesUnavailableCard"));
        return card;
    }
    // Turns an address into a click handler. An empty address gives an empty function, so the card
    // receives no print action; otherwise the handler keeps its own copy of the address and leaves
    // validation to openUrl at the moment of the click.
    auto printAction = [this](const QString& address) -> std::function<void()> {
        if (address.isEmpty())
            return {};
        return [this, address] { openUrl(address); };
    };

    // Both previews are dereferenced without a further test. This relies on showsCodeTools being
    // true only when the barcode and the QR preview are both present, so any change to that
    // condition must keep this guarantee.
    const ProductCodePreviewEntity& barcode = *data.barcodePreview;
    auto* bars = new Code128View(barcode.value);
    bars->setFixedHeight(88);
    // The copy handler captures this string by value, because barcode refers into the loaded data,
    // which a later reload may replace while the handler still exists.
    const QString barcodeValue = barcode.value;
    auto* barcodeCard = new CodePreviewCard({
        QStringLiteral("معاينة الباركود"),
        QStringLiteral("ملصق جاهز للطباعة أو النسخ السريع داخل الفواتير."),
        barcode.value,
        barcode.labelSettings,
        bars,
        [this, barcodeValue] { copyValue(barcodeValue, QStringLiteral("قيمة الباركود")); },
        printAction(barcode.printUrl),
    });
    barcodeCard->setObjectName(QStringLiteral("barcodeCard"));

    const ProductCodePreviewEntity& qr = *data.qrPreview;
    // Equal stretches on both sides keep the QR view centred at its own width instead of letting
    // it spread across the card.
    auto* qrHolder = new QWidget;
    auto* qrRow = new QHBoxLayout(qrHolder);
    qrRow->setContentsMargins(0, 0, 0, 0);
    qrRow->addStretch(1);
    qrRow->addWidget(new QrCodeView(qr.value));
    qrRow->addStretch(1);
    const QString qrValue = qr.value;
    auto* qrCard = new CodePreviewCard({
        QStringLiteral("معاينة QR"),
        QStringLiteral("كود سريع للمشاركة أو العرض على شاشة البيع."),
        qr.value,
        qr.labelSettings,
        qrHolder,
        [this, qrValue] { copyValue(qrValue, QStringLiteral("قيمة QR")); },
        printAction(qr.printUrl),
    });
    qrCard->setObjectName(QStringLiteral("qrCard"));
    // The row becomes the parent of both cards, so the caller has one widget to place and own.
    return new CodeCardsRow(barcodeCard, qrCard);
}

// The offered flag decides only about the button. The note follows server support and the badges
// follow the summary, so a user who may not manage serials can still see the counts.
QWidget* ProductDetailsPage::serialsCard(const ProductDetailsData& data, bool offered)
{
    auto* body = new QWidget;
    auto* column = makeCardColumn(body);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new SectionHeader(QStringLiteral("سيريالات القطع"),
                                        QStringLiteral("متابعة الأكواد الفردية وحالتها داخل المخزون أو بعد البيع.")),
                      1);
    if (offered) {
        QPushButton* manage = makeFilledButton(QStringLiteral("إدارة السيريالات"));
        manage->setObjectName(QStringLiteral("manageSerialsButton"));
        manage->setIcon(makeIcon(IconKind::add, theme::color(theme::colors::onBrand)));
        connect(manage, &QPushButton::clicked, this, [this] { fireAndForget(openSerials()); });
        header->addWidget(manage, 0, Qt::AlignTop);
    }
    column->addLayout(header);
    QLabel* note = makeLabel(data.productCodesSupported
                                 ? QStringLiteral("يمكنك إضافة الأكواد الفردية، تعديلها، ومتابعة حالة كل قطعة.")
                                 : QStringLiteral("إدارة السيريالات غير متاحة لأن الخادم الحالي لا يدعم وحدات الباركود والسيريالات بعد."),
                             theme::TextRole::bodyMedium, 500, QColor::fromRgba(theme::colors::muted));
    note->setObjectName(QStringLiteral("serialsNote"));
    column->addWidget(note);
    // Without a summary the badges are left out altogether, so unknown counts are not shown as
    // zeros.
    if (data.serialSummary) {
        const ProductSerialSummaryEntity& s = *data.serialSummary;
        column->addWidget(makeBadgeRow({
            new SoftBadge(QStringLiteral("الإجمالي ") + QString::number(s.total), QColor::fromRgba(kavo::theme::colors::slate)),
            new SoftBadge(QStringLiteral("المتاح ") + QString::number(s.inStock), QColor::fromRgba(kavo::theme::colors::settled)),
            new SoftBadge(QStringLiteral("المباع ") + QString::number(s.sold), QColor::fromRgba(kavo::theme::colors::danger)),
        }));
    }
    auto* card = new SectionCard(body);
    card->setObjectName(QStringLiteral("serialsCard"));
    return card;
}

QCoro::Task<void> ProductDetailsPage::openSerials()
{
    // The page can be deleted while the coroutine is suspended. The guarded pointer turns null in
    // that case, and after the wait it is tested before any member is touched.
    QPointer<ProductDetailsPage> self(this);
    // The id is read before the wait starts; 42 gives the route /products/42/serials.
    co_await navigator().push(QStringLiteral("/products/") + QString::number(m_id) + QStringLiteral("/serials"));
    // The counts may have changed there. Only a page that is still shown loads them again: one
    // left through the bottom bar or dropped with the session waits only for its deletion, and
    // nobody would see its answer.
    if (self && self->isVisible() && canManageInventory(self->currentUser()))
        self->reload();
}

void ProductDetailsPage::copyValue(const QString& value, const QString& label)
{
    QGuiApplication::clipboard()->setText(value);
    showSnackBar(QStringLiteral("تم نسخ ") + label);
}

// Sorts out the address before anything leaves the application: an absent one is ignored silently,
// an invalid one is reported, and only a valid one goes on to the opener.
void ProductDetailsPage::openUrl(const QString& address)
{
    const PrintAddress target = printAddress(address);
    switch (target.kind) {
    case PrintAddress::Kind::none:
        return;
    case PrintAddress::Kind::invalid:
        return showSnackBar(QStringLiteral("رابط الطباعة غير صالح."));
    case PrintAddress::Kind::valid:
        break;
    }
    // What is handed over is the parsed URL from printAddress, not the raw text. A false result
    // means it could not be opened, and the user is told.
    if (!container().read(urlOpenerProvider).openExternal(target.url))
        showSnackBar(QStringLiteral("تعذر فتح رابط الطباعة."));
}
