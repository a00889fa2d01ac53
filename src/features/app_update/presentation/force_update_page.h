#pragma once

#include "shared/widgets/page.h"

class AppUpdateController;
class QLabel;
class QPushButton;

// The gate in front of the whole client while the server requires a newer release. It never
// dismisses itself: the route table leaves it once a check no longer requires a release.
class ForceUpdatePage : public Page {
    Q_OBJECT
public:
    explicit ForceUpdatePage(const PageContext& context, QWidget* parent = nullptr);

    QLabel* messageLabel() const { return m_message; }
    QLabel* notesBox() const { return m_notes; }
    QPushButton* downloadButton() const { return m_download; }
    QPushButton* recheckButton() const { return m_recheck; }

protected:
    // Follows the release check: the message and the notes of its latest record.
    void render() override;

private:
    void startUpdateFlow();

    AppUpdateController& m_controller;
    QLabel* m_message;
    QLabel* m_notes;
    QPushButton* m_download;
    QPushButton* m_recheck;
};
