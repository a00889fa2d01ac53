#pragma once

#include <QWidget>

// What shows while the stored session is restored and while a sign-in is under way.
class SplashPage : public QWidget {
    Q_OBJECT
public:
    explicit SplashPage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
