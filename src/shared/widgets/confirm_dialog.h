#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

class QPushButton;

// A question before an action that cannot be taken back: a title, the question, and a cancel and a
// confirm button (in the danger colour, as it usually deletes something). Open it with
// kavo::askToConfirm, never exec().
class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    ConfirmDialog(const QString& title, const QString& question, const QString& confirmText, QWidget* parent,
                  const QString& cancelText = QStringLiteral("إلغاء"));

    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QPushButton* m_confirm;
    QPushButton* m_cancel;
};

namespace kavo {
// Opens `dialog` (deleted on close) and answers true only when the confirm button closed it.
QCoro::Task<bool> askToConfirm(ConfirmDialog* dialog);
} // namespace kavo
