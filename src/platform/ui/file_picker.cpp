/*
 * Shows the file dialogs without blocking the event loop. Both picker methods set up a QFileDialog
 * and await choosePath(), which suspends until the dialog finishes or is destroyed. openFile()
 * then reads the chosen file whole, while chooseSaveLocation() passes the path on and writes
 * nothing.
 */
#include "platform/ui/file_picker.h"

#include "shared/navigation/pending_result.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace {

// Opens `dialog` without blocking and answers the chosen path once it closes; none when cancelled
// or when the dialog went away unanswered.
QCoro::Task<std::optional<QString>> choosePath(QFileDialog* dialog)
{
    auto pending = std::make_shared<kavo::nav::PendingResult>();
    // Shared with the handler because the dialog deletes itself on close and may be gone when the
    // coroutine resumes.
    auto chosen = std::make_shared<std::optional<QString>>();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen](const QString& path) { *chosen = path; });
    QObject::connect(dialog, &QDialog::finished, dialog, [pending](int) { pending->complete(true); });
    // Covers a dialog deleted without finishing, for example along with its parent; otherwise the
    // coroutine would stay suspended. It also fires after a normal close.
    QObject::connect(dialog, &QObject::destroyed, [pending] { pending->complete(false); });
    dialog->open();
    kavo::nav::PendingResultAwaiter awaiter{pending};
    co_await awaiter;
    // The path decides, not the completion value: a cancelled dialog finishes too, but selects
    // nothing.
    if (!*chosen || (*chosen)->isEmpty())
        co_return std::nullopt;
    co_return **chosen;
}

} // namespace

QCoro::Task<std::optional<QByteArray>> DesktopFilePicker::openFile(QWidget* parent, QString extension)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("*.") + extension);
    const std::optional<QString> path = co_await choosePath(dialog);
    if (!path)
        co_return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        co_return QByteArray();
    co_return file.readAll();
}

QCoro::Task<std::optional<QString>> DesktopFilePicker::chooseSaveLocation(QWidget* parent, QString title,
                                                                          QString suggestedName)
{
    auto* dialog = new QFileDialog(parent, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // suffix() takes what follows the last dot: "backup.tar.gz" gives "gz". Without one, no filter
    // or default suffix is set.
    const QString extension = QFileInfo(suggestedName).suffix();
    if (!extension.isEmpty()) {
        dialog->setNameFilter(QStringLiteral("*.") + extension);
        dialog->setDefaultSuffix(extension);
    }
    dialog->selectFile(suggestedName);
    co_return co_await choosePath(dialog);
}
