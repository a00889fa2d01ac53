/*
 * Shows the product list and keeps its search, filter and sort between redraws. A load asks the
 * repository and calls render() when the answer arrives; render() picks the forbidden, loading,
 * error or list view, derives the figures and shown products, and hands the list a row builder
 * that reads them from the members. Filter and sort chips only change a member and call render(),
 * so they work on the page already loaded, while a search asks the repository again. A scan runs
 * as a coroutine that looks the code up and opens the product found.
 */
#include "features/products/presentation/products_page.h"
#include "shared/theme/accent_colors.h"

#include "shared/session/auth_controller.h"
#include "shared/theme/icons.h"
#include "features/products/presentation/product_card.h"
#include "features/products/products_repository.h"
#include "shared/auth/permissions.h"
#include "shared/errors/error_text.h"
#include "shared/scanner/barcode_scanner_page.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/long_list.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"

#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::products;

ProductsPage::ProductsPage(const PageContext& context, QWidget* parent) : Page(context, parent), m_list(new LongList)
{
    setObjectName(QStringLiteral("productsPage"));
    m_list->setListMargins(QMargins(20, 20, 20, 24));
    m_list->setRowSpacing(14);
    keepBody(m_list);
    watch(container().read(authControllerProvider));
    // Without the right nothing is requested. The load is marked as failed instead, so a later
    // render() with the right granted has an error text and a retry to show rather than an endless
    // wait.
    if (canManageInventory(currentUser()))
        load();
    else
        m_load.fail(QStringLiteral("ليس لديك صلاحية لعرض المنتجات."));
    // The desktop's pull-down: reload with the search as it stands.
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] {
        // The right is checked again at each press, because it may have changed since the page was
        // built.
        if (canManageInventory(currentUser()))
            load(m_searchText.trimmed());
    });
    // Needed for the branch without the right, where load() is not called and nothing has been
    // drawn yet.
    render();
}

// Starts a request and leaves m_searchText alone. The callback draws the answer, whether it is a
// page or an error; the call below it draws the loading view in the meantime.
void ProductsPage::load(const QString& search)
{
    m_load.start(this, container().read(productsRepositoryProvider).fetchProducts(search), [this] { render(); });
    // An answer that came at once has been drawn already.
    if (m_load.isRunning())
        render();
}

void ProductsPage::render()
{
    const bool content = canManageInventory(currentUser()) && m_load.isDone() && m_load.value();
    if (!content)
        m_list->setRows(0, nullptr); // the next answer starts at the top, as a new page does
    // The right is tested before the state of the load, so products loaded earlier do not stay on
    // screen once the right is lost.
    if (!canManageInventory(currentUser()))
        return showForbidden(QStringLiteral("صلاحياتك لا تسمح بعرض المنتجات."));
    if (m_load.isRunning())
        return showLoading(QStringLiteral("جاري تحميل المنتجات..."));
    if (!content)
        return showError(m_load.error(), [this] { load(); });

    // Chips redraw the rows in place: the list keeps the reader where they were.
    const PaginatedList<ProductEntity>& page = *m_load.value();
    // The figures come from the whole page and not from m_shown, so the chip counts stay the same
    // when a filter is switched on. These three members must be set before setRows(), because the
    // row builder reads them.
    m_figures = productsFigures(page);
    m_shown = shownProducts(page.items, m_filter, m_sort);
    m_largest = largestQuantity(m_shown);
    // The head takes row 0, so 12 shown products make 13 rows, and an empty result still leaves 1.
    m_list->setRows(1 + static_cast<int>(m_shown.size()), [this](int row) { return buildRow(row); });
    setBody(m_list);
}

QWidget* ProductsPage::buildRow(int row)
{
    if (row == 0)
        return headRow();
    // Row 1 is the product at index 0.
    return productCard(m_shown.at(row - 1));
}

// The card's gauge is drawn against m_largest, so its scale follows the filter: hiding the product
// with the largest stock lengthens the other gauges.
QWidget* ProductsPage::productCard(const ProductEntity& product)
{
    auto* card = new ProductCard(product, m_largest);
    const QString location = QStringLiteral("/products/") + QString::number(product.id);
    // The handler keeps the finished path and not the product, which is a reference into m_shown
    // and is replaced by the next render().
    connect(card, &ProductCard::clicked, this, [this, location] { navigator().push(location); });
    return card;
}

// Builds the head from the members alone, since the widgets of an earlier head cannot be relied on
// to hold the search text or the chip states.
QWidget* ProductsPage::headRow()
{
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("productsHead"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    column->addWidget(new PageIntroCard(
        QStringLiteral("المنتجات"), QStringLiteral("رؤية أسرع للمخزون، الأسعار، والمكان الموجود فيه كل منتج."),
        IconKind::inventory,
        {{QStringLiteral("عدد المنتجات"), formatCompactNumber(m_figures.count)},
         {QStringLiteral("إجمالي الوحدات"), formatCompactNumber(m_figures.totalUnits)},
         {QStringLiteral("القيمة التقديرية"), formatCurrency(m_figures.estimatedValue)}},
        nullptr, QColor::fromRgba(kavo::theme::colors::brand), QColor::fromRgba(kavo::theme::colors::brandLight)));

    auto* search = new SearchField(QStringLiteral("ابحث باسم المنتج أو SKU"), [this](const QString& text) { load(text); });
    search->setObjectName(QStringLiteral("productSearch"));
    // The text is restored before textChanged is connected, so filling the field does not count as
    // an edit. From then on each edit is recorded at once, and a redraw caused by a chip does not
    // lose a half-typed search.
    search->setText(m_searchText);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) { m_searchText = text; });
    column->addWidget(search);

    QPushButton* scan = makeOutlinedButton(QStringLiteral("مسح باركود المنتج"));
    scan->setObjectName(QStringLiteral("scanButton"));
    scan->setIcon(makeIcon(IconKind::qrScanner, QColor::fromRgba(theme::colors::brand)));
    scan->setStyleSheet(QStringLiteral("QPushButton#scanButton { background: %1; border-color: transparent; color: %2; }")
                            .arg(theme::cssColor(theme::withOpacity(theme::colors::brand, 0.12)),
                                 QColor::fromRgba(theme::colors::brand).name()));
    connect(scan, &QPushButton::clicked, this, [this] { fireAndForget(scanAndOpenProduct()); });
    // AlignAbsolute keeps the button on the physical right; without it Qt would mirror the
    // alignment in a right-to-left layout.
    column->addWidget(scan, 0, Qt::AlignRight | Qt::AlignAbsolute);

    column->addWidget(chipsRow(m_figures));

    // The notice belongs to the head because there are no product rows to carry it. The chips stay
    // above it, so a filter that matches nothing can be switched off again.
    if (m_shown.isEmpty()) {
        auto* empty = new SectionCard(new EmptyView(QStringLiteral("لا توجد منتجات مطابقة للفلاتر الحالية.")));
        empty->setObjectName(QStringLiteral("emptyProductsCard"));
        column->addWidget(empty);
    }
    return body;
}

QWidget* ProductsPage::chipsRow(const ProductsFigures& figures)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("productChips"));
    auto* flow = new FlowLayout(row, 8);
    flow->setContentsMargins(0, 0, 0, 0);

    QPushButton* low = makeChip(lowStockChipText(figures.lowCount));
    low->setObjectName(QStringLiteral("lowStockChip"));
    low->setChecked(m_filter.lowStockOnly);
    // The clicked signal is used because setChecked() does not emit it: setting the chip's state
    // while building cannot start another render().
    connect(low, &QPushButton::clicked, this, [this](bool selected) {
        m_filter = m_filter.withLowStock(selected);
        render();
    });
    QPushButton* out = makeChip(outOfStockChipText(figures.outCount));
    out->setObjectName(QStringLiteral("outOfStockChip"));
    out->setChecked(m_filter.outOfStockOnly);
    connect(out, &QPushButton::clicked, this, [this](bool selected) {
        m_filter = m_filter.withOutOfStock(selected);
        render();
    });
    flow->addWidget(low);
    flow->addWidget(out);

    const struct {
        const char* name;
        QString text;
        ProductsSort sort;
    } sorts[] = {
        {"sortByName", QStringLiteral("الترتيب: الاسم"), ProductsSort::name},
        {"sortByQuantity", QStringLiteral("الترتيب: الكمية"), ProductsSort::quantity},
        {"sortByValue", QStringLiteral("الترتيب: القيمة"), ProductsSort::value},
    };
    for (const auto& s : sorts) {
        QPushButton* chip = makeChip(s.text);
        chip->setObjectName(QLatin1String(s.name));
        // m_sort holds one value, so one of the three chips is checked after each redraw, even
        // when the checked chip itself was clicked.
        chip->setChecked(m_sort == s.sort);
        // Copied out because the array is gone when this function returns, while the handler runs
        // later.
        const ProductsSort sort = s.sort;
        connect(chip, &QPushButton::clicked, this, [this, sort] {
            m_sort = sort;
            render();
        });
        flow->addWidget(chip);
    }
    return row;
}

QCoro::Task<void> ProductsPage::scanAndOpenProduct()
{
    // The page can be closed while the scanner or the lookup is pending. The pointer turns null
    // then, and it has to be tested after each co_await before any member is used.
    QPointer<ProductsPage> self(this);
    const std::optional<QString> scanned = co_await scanBarcode(navigator());
    if (!self)
        co_return;
    // A blank code must never match a product whose SKU is empty.
    const std::optional<QString> code = scannedCode(scanned);
    if (!code)
        co_return;
    std::optional<BarcodeLookupEntity> found;
    QString failure;
    try {
        found = co_await container().read(productsRepositoryProvider).lookupByBarcode(*code);
    } catch (...) {
        // Only the text is kept here; showing it waits until the page is known to still exist.
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // An empty result means that the lookup threw, so the failure text has been set.
    if (!found) {
        showSnackBar(failure);
        co_return;
    }
    navigator().push(QStringLiteral("/products/") + QString::number(found->product.id));
}
