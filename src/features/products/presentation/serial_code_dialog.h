#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace kavo::products {

// Asks for one serial code: a field "كود القطعة" focused at once, the confirm button and Enter
// close it with the text trimmed; cancel, Escape or closing give nothing.
QCoro::Task<std::optional<QString>> askSerialCode(QWidget* parent, QString title, QString confirmText,
                                                  QString initial = QString());

// Asks whether to delete `code` for good; true only for the delete button.
QCoro::Task<bool> confirmSerialDelete(QWidget* parent, QString code);

} // namespace kavo::products
