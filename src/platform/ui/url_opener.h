#pragma once

#include "shared/di/provider_container.h"

#include <QList>
#include <QUrl>

// Opens web pages in the system's browser, as an external application.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the system took the address.
    virtual bool openExternal(const QUrl& url) = 0;
};

class DesktopUrlOpener : public UrlOpener {
public:
    bool openExternal(const QUrl& url) override;
};

// For tests: remembers every address and answers `succeed`.
class RecordingUrlOpener : public UrlOpener {
public:
    bool openExternal(const QUrl& url) override
    {
        opened.append(url);
        return succeed;
    }
    QList<QUrl> opened;
    bool succeed = true;
};

inline const Provider<UrlOpener> urlOpenerProvider{"urlOpener", [](ProviderContainer&) -> std::unique_ptr<UrlOpener> {
    return std::make_unique<DesktopUrlOpener>();
}};
