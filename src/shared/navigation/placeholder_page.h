#pragma once

#include <QWidget>

// Stands in for a screen that is not built yet, naming its location.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& location, QWidget* parent = nullptr);
};
