/*
 * Builds a card that shows one product code with its copy and print actions. The constructor
 * passes its content to cardBody, which stacks the header, the tinted preview box, the code's
 * text, the buttons and the label setting badges, and SectionCard receives the finished body.
 * Clicks go straight to the callbacks in the content, so the card itself neither copies nor
 * prints. An empty print callback removes both print controls, the header icon and the lower
 * button.
 */
#include "features/products/presentation/code_preview_card.h"
#include "shared/theme/accent_colors.h"

#include "shared/theme/icons.h"
#include "features/products/presentation/product_details_logic.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/accessible_text.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::products;

namespace {

constexpr QRgb kLabelBadge = kavo::theme::colors::slate;

// Runs while the base class is being initialised, so it works on the content alone and touches no
// member of the card. Its widgets start without a parent and get one when their layout is attached
// to the body.
QWidget* cardBody(CodePreviewCard::Content& c)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new SectionHeader(c.title, c.subtitle), 1);
    if (c.print) {
        auto* icon = new QToolButton;
        icon->setObjectName(QStringLiteral("printIconButton"));
        icon->setIcon(makeIcon(IconKind::print, QColor::fromRgba(theme::colors::brand)));
        icon->setIconSize(QSize(22, 22));
        icon->setAutoRaise(true);
        icon->setCursor(Qt::PointingHandCursor);
        icon->setToolTip(QStringLiteral("فتح نسخة الطباعة"));
        icon->setAccessibleName(QStringLiteral("فتح نسخة الطباعة"));
        nameForRecord(icon, c.title);
        // The body is the connection's context object: once it is destroyed, the callback can no
        // longer be called through this button.
        QObject::connect(icon, &QToolButton::clicked, body, c.print);
        header->addWidget(icon, 0, Qt::AlignTop);
    }
    column->addLayout(header);

    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("codePreviewBox"));
    // The selector names this one frame. A bare background rule would also be inherited by the
    // preview inside, and QLabel is a QFrame too, so the object name is what keeps notices
    // untinted.
    box->setStyleSheet(QStringLiteral("QFrame#codePreviewBox { background: %1; border-radius: 18px; }")
                           .arg(theme::cssColor(theme::withOpacity(theme::colors::brand, 0.06))));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(14, 14, 14, 14);
    // Adding the preview to the layout makes the box its parent, and from then on the box deletes
    // it.
    boxLayout->addWidget(c.preview);
    column->addWidget(box);

    QLabel* value = makeLabel(c.value, theme::TextRole::titleSmall, 700);
    value->setObjectName(QStringLiteral("codeValue"));
    // Keyboard selection is enabled next to mouse selection, so the value can be selected without
    // a pointer.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    value->setAccessibleName(c.value);
    column->addWidget(value);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    QPushButton* copy = makeFilledButton(QStringLiteral("نسخ القيمة"));
    copy->setObjectName(QStringLiteral("copyButton"));
    copy->setIcon(makeIcon(IconKind::copy, theme::color(theme::colors::onBrand)));
    // The barcode's card and the QR's have the same buttons: the card's title tells them apart.
    nameForRecord(copy, c.title);
    QObject::connect(copy, &QPushButton::clicked, body, c.copy);
    buttons->addWidget(copy);
    if (c.print) {
        QPushButton* print = makeOutlinedButton(QStringLiteral("فتح الطباعة"));
        print->setObjectName(QStringLiteral("printButton"));
        print->setIcon(makeIcon(IconKind::openInNew, QColor::fromRgba(theme::colors::brand)));
        nameForRecord(print, c.title);
        QObject::connect(print, &QPushButton::clicked, body, c.print);
        buttons->addWidget(print);
    }
    // The stretch takes the spare width, keeping the buttons at their natural size at the start of
    // the row.
    buttons->addStretch(1);
    column->addLayout(buttons);

    std::vector<SoftBadge*> badges;
    // The badges keep the order of labelBadges: label size, barcode height, copies and, if shown,
    // the price text.
    for (const QString& text : labelBadges(c.labelSettings))
        badges.push_back(new SoftBadge(text, QColor::fromRgba(kLabelBadge)));
    column->addWidget(makeBadgeRow(badges));
    return body;
}

} // namespace

// The content is lent to cardBody by reference and not moved, because its title is read again
// below for the accessible name.
CodePreviewCard::CodePreviewCard(Content content, QWidget* parent) : SectionCard(cardBody(content), parent)
{
    setMinimumWidth(minWidth);
    setMaximumWidth(maxWidth);
    setAccessibleName(content.title);
}
