#pragma once

#include "shared/di/provider_container.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

// The system's dialogs for choosing a file to read or a place to save one.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    // One file ending in "." + `extension`, read whole; none when the user cancelled. A file that
    // cannot be read answers empty content.
    virtual QCoro::Task<std::optional<QByteArray>> openFile(QWidget* parent, QString extension) = 0;
    // Where to save a file, offering `suggestedName`; none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseSaveLocation(QWidget* parent, QString title,
                                                                   QString suggestedName) = 0;
};

class DesktopFilePicker : public FilePicker {
public:
    QCoro::Task<std::optional<QByteArray>> openFile(QWidget* parent, QString extension) override;
    QCoro::Task<std::optional<QString>> chooseSaveLocation(QWidget* parent, QString title,
                                                           QString suggestedName) override;
};

// For tests: answers what it is given and remembers what it was asked.
class ScriptedFilePicker : public FilePicker {
public:
    QCoro::Task<std::optional<QByteArray>> openFile(QWidget*, QString extension) override
    {
        openedExtensions << extension;
        co_return std::optional<QByteArray>(picked); // a copy: co_return would move from the member
    }
    QCoro::Task<std::optional<QString>> chooseSaveLocation(QWidget*, QString title, QString suggestedName) override
    {
        saveTitles << title;
        suggestedNames << suggestedName;
        co_return std::optional<QString>(saveLocation);
    }

    std::optional<QByteArray> picked;
    std::optional<QString> saveLocation;
    QStringList openedExtensions;
    QStringList saveTitles;
    QStringList suggestedNames;
};

inline const Provider<FilePicker> filePickerProvider{"filePicker", [](ProviderContainer&) -> std::unique_ptr<FilePicker> {
    return std::make_unique<DesktopFilePicker>();
}};
