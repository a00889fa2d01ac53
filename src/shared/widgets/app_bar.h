#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

// The top of a screen: an optional back button and the title, on the page background.
class AppBar : public QWidget {
    Q_OBJECT
public:
    // Without `onBack` no back button is shown.
    AppBar(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);
    QToolButton* backButton() const { return m_back; }

private:
    QToolButton* m_back = nullptr;
};
