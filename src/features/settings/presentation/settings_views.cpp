/*
 * Makes the error box of a settings section and switches its text and visibility together, so
 * callers need not show or hide it themselves.
 */
#include "features/settings/presentation/settings_views.h"

#include "shared/theme/app_theme.h"

#include <QLabel>

namespace kavo::settings {

QLabel* makeSettingsErrorBox(QWidget* parent)
{
    auto* box = new QLabel(parent);
    box->setObjectName(QStringLiteral("settingsError"));
    // Plain text keeps Qt from reading markup in a failure message, which is shown literally.
    box->setTextFormat(Qt::PlainText);
    box->setWordWrap(true);
    box->setFont(theme::font(theme::TextRole::bodyMedium, 600));
    box->setStyleSheet(QStringLiteral("QLabel#settingsError { background: %1; border: 1px solid %2; color: %3;"
                                      " border-radius: 14px; padding: 12px 14px; }")
                           .arg(theme::cssColor(theme::withOpacity(theme::colors::danger, 0.08)),
                                theme::cssColor(theme::withOpacity(theme::colors::danger, 0.18)),
                                theme::cssColor(theme::color(theme::colors::danger))));
    // The box starts without text, so it stays hidden until setSettingsError() gives it some.
    box->hide();
    return box;
}

void setSettingsError(QLabel* box, const QString& text)
{
    box->setText(text);
    box->setVisible(!text.isEmpty());
}

} // namespace kavo::settings
