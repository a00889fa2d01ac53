/*
 * Passes addresses to the desktop's registered handler and returns its answer.
 */
#include "platform/ui/url_opener.h"

#include <QDesktopServices>

bool DesktopUrlOpener::openExternal(const QUrl& url) { return QDesktopServices::openUrl(url); }
