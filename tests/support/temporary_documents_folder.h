#pragma once

#include "platform/documents_folder.h"

#include <QTemporaryDir>

// A documents folder of its own for each test container, removed with it, so that no test ever
// writes into the user's real documents.
class TemporaryDocumentsFolder : public DocumentsFolder {
public:
    QString path() const override { return m_dir.path() + QStringLiteral("/Documents"); }

private:
    QTemporaryDir m_dir;
};
