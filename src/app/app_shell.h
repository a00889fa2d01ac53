#pragma once

#include "app/shell_destinations.h"

#include <QWidget>

#include <vector>

class QAbstractButton;
class QHBoxLayout;
class QStackedWidget;
struct AppUser;

// The frame around every signed-in screen: the page background and a bottom navigation bar whose
// entries follow the user's rights. It has no title bar: each screen draws its own top.
class AppShell : public QWidget {
    Q_OBJECT
public:
    explicit AppShell(QWidget* parent = nullptr);

    // Where the framed screens live.
    QStackedWidget* pageStack() const { return m_pages; }

    // Rebuilds the entries for `user` and marks the one that claims `location`.
    void refresh(const AppUser* user, const QString& location);

    const std::vector<ShellDestination>& destinations() const { return m_destinations; }
    int selectedIndex() const { return m_selected; }
    QList<QAbstractButton*> entryButtons() const;

Q_SIGNALS:
    // A tap on an entry (also on the selected one): go to `route`, replacing the current location.
    void destinationChosen(const QString& route);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStackedWidget* m_pages;
    QWidget* m_bar;
    QHBoxLayout* m_barLayout;
    std::vector<ShellDestination> m_destinations;
    int m_selected = 0;
    QList<QAbstractButton*> m_items;
};
