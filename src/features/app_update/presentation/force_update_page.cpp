/*
 * Builds a centred card saying that an update is required, and keeps its text in step with the
 * release record in the update controller's state. The constructor creates the widgets once;
 * render() then rewrites just the message and the notes, so the buttons and their connections
 * survive a state change. The download button works out its address from that same state at the
 * moment of the click and hands it to the URL opener. The recheck button starts another check,
 * whose result comes back through the watched state.
 */
#include "features/app_update/presentation/force_update_page.h"

#include "features/app_update/presentation/force_update_logic.h"
#include "platform/ui/url_opener.h"
#include "shared/async/fire_and_forget.h"
#include "shared/config/build_config.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/update/app_update_controller.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/states/section_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kavo;

ForceUpdatePage::ForceUpdatePage(const PageContext& context, QWidget* parent)
    : Page(context, parent), m_controller(context.container.read(appUpdateControllerProvider))
{
    setObjectName(QStringLiteral("forceUpdatePage"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(14);

    auto* icon = new QLabel(content);
    icon->setPixmap(iconPixmap(IconKind::systemUpdate, theme::color(theme::colors::brand), 56,
                                     devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);

    auto* heading = makeLabel(QStringLiteral("تحديث مطلوب"), theme::TextRole::headlineSmall, 800,
                              theme::color(theme::colors::ink), content);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);

    m_message = makeLabel(QString(), theme::TextRole::bodyLarge, 500, theme::color(theme::colors::muted), content);
    m_message->setObjectName(QStringLiteral("forceUpdateMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    column->addWidget(m_message);

    m_notes = makeLabel(QString(), theme::TextRole::bodyMedium, 400, theme::color(theme::colors::ink), content);
    m_notes->setObjectName(QStringLiteral("releaseNotes"));
    // The object name in the selector has to match the one set above, or the tinted box is not
    // drawn.
    m_notes->setStyleSheet(QStringLiteral("QLabel#releaseNotes { background: %1; border-radius: 14px; padding: 12px 14px; }")
                               .arg(theme::cssColor(theme::withOpacity(theme::colors::brand, 0.07))));
    column->addWidget(m_notes);
    column->addSpacing(4);

    m_download = makeFilledButton(QStringLiteral("تحميل التحديث"), content);
    m_download->setIcon(makeIcon(IconKind::download, theme::color(theme::colors::onBrand)));
    m_download->setObjectName(QStringLiteral("downloadButton"));
    column->addWidget(m_download);

    m_recheck = makeOutlinedButton(QStringLiteral("إعادة الفحص"), content);
    m_recheck->setIcon(makeIcon(IconKind::refresh, theme::color(theme::colors::brand)));
    m_recheck->setObjectName(QStringLiteral("recheckButton"));
    column->addWidget(m_recheck);

    // Full-width buttons keep their icon beside the text.
    for (QPushButton* b : {m_download, m_recheck})
        b->setStyleSheet(QStringLiteral("QPushButton#%1 { text-align: center; }").arg(b->objectName()));

    auto* card = new SectionCard(content);
    card->setMaximumWidth(520);
    // With a Maximum vertical policy the card does not grow past its size hint, so the stretches
    // above and below take the spare height and centre it.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* holder = new QWidget;
    auto* page = new QVBoxLayout(holder);
    page->setContentsMargins(20, 20, 20, 20);
    page->addStretch(1);
    // The 1:6:1 stretch offers the card about three quarters of the row: 600 px gives it about
    // 450. Once that share passes the 520 px limit, the side stretches take the rest.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(card, 6);
    row->addStretch(1);
    page->addLayout(row);
    page->addStretch(1);
    setBody(holder);

    connect(m_download, &QPushButton::clicked, this, &ForceUpdatePage::startUpdateFlow);
    connect(m_recheck, &QPushButton::clicked, this, [this] { fireAndForget(m_controller.checkNow(true)); });
    watch(m_controller);
    // Has to come after the widgets are made: render() writes through m_message and m_notes, which
    // hold no usable pointer until the constructor assigns them.
    render();
}

void ForceUpdatePage::render()
{
    const auto& info = m_controller.state().info;
    m_message->setText(update::forceUpdateMessage(info));
    const QString notes = update::releaseNotesText(info);
    m_notes->setText(notes);
    // Without notes the label is hidden, as its padding and background would otherwise remain as
    // an empty tinted strip.
    m_notes->setVisible(!notes.isEmpty());
}

void ForceUpdatePage::startUpdateFlow()
{
    // The record of the latest state, not of the build the button was made in.
    const QString address = update::downloadAddressText(m_controller.state().info, build::defaultDownloadUrl());
    // An address that does not parse ends here with its own message, so the opener below receives
    // a parsed URL and its failure can be reported separately.
    const std::optional<QUrl> url = update::parseWebAddress(address);
    if (!url) {
        showSnackBar(QStringLiteral("رابط التحديث غير صالح."));
        return;
    }
    if (!container().read(urlOpenerProvider).openExternal(*url))
        showSnackBar(QStringLiteral("تعذر فتح رابط التحديث."));
}
