/*
 * Shows a page with a bar, an icon and a notice, and lets a caller wait for its result.
 * scanBarcode pushes the page and resumes once the navigator delivers a result; the bar's button
 * closes the page without passing a code.
 */
#include "shared/scanner/barcode_scanner_page.h"

#include "shared/navigation/navigator.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/icon_tile.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace kavo;

BarcodeScannerPage::BarcodeScannerPage(Navigator& navigator, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new AppBar(QStringLiteral("مسح باركود المنتج"), [this, &navigator] { navigator.close(this); }));
    // Spare height is shared 1 to 2 with the stretch below: of 300 pixels, 100 go above the icon.
    column->addStretch(1);
    column->addWidget(new IconTile(IconKind::barcode, QColor::fromRgba(theme::colors::brand),
                                   theme::withOpacity(theme::colors::brand, 0.10), 72),
                      0, Qt::AlignHCenter);
    column->addSpacing(16);
    QLabel* notice = makeLabel(QStringLiteral("ميزة قراءة الباركود بالكاميرا متاحة على Android وiPhone والأجهزة المدعومة فقط."),
                               theme::TextRole::bodyLarge, 500);
    notice->setAlignment(Qt::AlignCenter);
    notice->setContentsMargins(32, 0, 32, 0);
    column->addWidget(notice);
    column->addStretch(2);
}

QCoro::Task<std::optional<QString>> kavo::scanBarcode(Navigator& navigator)
{
    const std::any result = co_await navigator.pushPage(new BarcodeScannerPage(navigator));
    // The pointer form of any_cast gives null for an empty or differently typed result instead of
    // throwing. Trimming serves only the blank test; the code is returned untrimmed.
    if (const QString* code = std::any_cast<QString>(&result); code && !code->trimmed().isEmpty())
        co_return *code;
    co_return std::nullopt;
}
