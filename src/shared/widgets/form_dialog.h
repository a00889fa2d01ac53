#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

class BusyButton;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A modal dialog with a title, fields, a dark-red error line and save/cancel buttons. While it
// saves (setBusy(true)) both buttons are disabled, the save button spins, and nothing closes it:
// neither Escape nor the window's close button.
class FormDialog : public QDialog {
    Q_OBJECT
public:
    FormDialog(const QString& title, const QString& saveText, QWidget* parent,
               const QString& cancelText = QStringLiteral("إلغاء"));

    QVBoxLayout* body() const { return m_body; }
    BusyButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The fields' column is `width` wide, the dialog that plus its margins.
    void setContentWidth(int width);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // Shows the failure under the fields; an empty text hides the line.
    void setError(const QString& text);

    void reject() override;

Q_SIGNALS:
    // The save button was pressed; the owner validates, saves and closes with accept().
    void saveRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QVBoxLayout* m_body;
    QLabel* m_error;
    BusyButton* m_save;
    QPushButton* m_cancel;
    bool m_busy = false;
};

namespace kavo {
// Opens `dialog` (window-modal, deleted on close) and answers its result code once it closes;
// QDialog::Rejected when it is destroyed without an answer. Never exec().
QCoro::Task<int> showDialog(QDialog* dialog);
} // namespace kavo
