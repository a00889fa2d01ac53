#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

// The four states every screen shows in the same way: loading, error with retry, empty, forbidden.

class LoadingView : public QWidget {
    Q_OBJECT
public:
    explicit LoadingView(const QString& message, QWidget* parent = nullptr);
};

class ErrorView : public QWidget {
    Q_OBJECT
public:
    // `actionText` is the button's text: "إعادة المحاولة" unless a screen offers another way out.
    ErrorView(const QString& message, std::function<void()> retry, QWidget* parent = nullptr,
              const QString& actionText = QStringLiteral("إعادة المحاولة"));
    QPushButton* retryButton() const { return m_button; }

private:
    QPushButton* m_button;
};

class EmptyView : public QWidget {
    Q_OBJECT
public:
    explicit EmptyView(const QString& message, QWidget* parent = nullptr);
};

class ForbiddenView : public QWidget {
    Q_OBJECT
public:
    explicit ForbiddenView(const QString& message, QWidget* parent = nullptr);
};
