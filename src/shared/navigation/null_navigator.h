#pragma once

#include "shared/navigation/navigator.h"

#include <QWidget>

// A navigator that goes nowhere, for screens shown on their own (previews, benchmarks): pushes
// answer nothing at once and a pushed plain page is dropped.
class NullNavigator : public Navigator {
public:
    void go(const QString&, std::any) override {}
    QCoro::Task<std::any> push(const QString&, std::any) override { co_return std::any(); }
    QCoro::Task<std::any> pushPage(QWidget* page) override
    {
        delete page;
        co_return std::any();
    }
    void close(QWidget*, std::any) override {}
    QString currentLocation() const override { return {}; }
};
