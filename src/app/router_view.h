#pragma once

#include <QWidget>

class AppRouter;
class AppShell;
class QStackedWidget;

// Shows the router's top page: whole-window screens on their own, shell screens inside the
// application shell. Keeps every page of the stack alive so going back finds it as it was.
class RouterView : public QWidget {
    Q_OBJECT
public:
    explicit RouterView(AppRouter& router, QWidget* parent = nullptr);
    AppShell* shell() const { return m_shell; }
    QWidget* currentPage() const;

private:
    void sync();
    void take(QWidget* page);

    AppRouter& m_router;
    QStackedWidget* m_frames;
    QStackedWidget* m_window;
    QWidget* m_empty;
    AppShell* m_shell;
};
