#pragma once

#include <QWidget>

class AppRouter;
class FirstPaintGate;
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RouterView* m_view;
    // Opened by the first paint of this window: the release check waits for it.
    FirstPaintGate* m_firstPaint = nullptr;
};
