#pragma once

#include <QString>
#include <QWidget>

namespace kavo {
// What the value column shows: "—" for an empty value; a value of spaces stays as it is.
QString infoRowValueText(const QString& value);
} // namespace kavo

// A label in a fixed column 118 wide and the value filling the rest.
class InfoRow : public QWidget {
    Q_OBJECT
public:
    InfoRow(const QString& label, const QString& value, QWidget* parent = nullptr);
    static constexpr int labelWidth = 118;
};
