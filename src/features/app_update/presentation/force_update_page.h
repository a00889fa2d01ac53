#pragma once

#include <QWidget>

class AppUpdateController;
class ProviderContainer;
class QLabel;
class QPushButton;

// The gate in front of the whole client while the server requires a newer release. It never
// dismisses itself: the route table leaves it once a check no longer requires a release.
class ForceUpdatePage : public QWidget {
    Q_OBJECT
public:
    explicit ForceUpdatePage(ProviderContainer& container, QWidget* parent = nullptr);

    QLabel* messageLabel() const { return m_message; }
    QLabel* notesBox() const { return m_notes; }
    QPushButton* downloadButton() const { return m_download; }
    QPushButton* recheckButton() const { return m_recheck; }

private:
    void showState();
    void startUpdateFlow();

    ProviderContainer& m_container;
    AppUpdateController& m_controller;
    QLabel* m_message;
    QLabel* m_notes;
    QPushButton* m_download;
    QPushButton* m_recheck;
};
