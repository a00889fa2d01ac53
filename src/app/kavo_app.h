#pragma once

#include <QWidget>

class AppRouter;
class ProviderContainer;
class QApplication;
class RouterView;

// The root view: applies the application's fixed settings (title, theme, Arabic locale, right to
// left, the toolkit's Arabic texts) and shows the router's pages. Creating it brings the shared
// states to life in their start-up order. It owns nothing of the container.
class KavoApp : public QWidget {
    Q_OBJECT
public:
    KavoApp(QApplication& app, ProviderContainer& container, QWidget* parent = nullptr);

    static const QString title;
    // Arabic always; English only declared as the second supported locale.
    static QList<QLocale> supportedLocales();

    RouterView* routerView() const { return m_view; }

private:
    RouterView* m_view;
};
