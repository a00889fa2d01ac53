#pragma once

#include "shared/widgets/queued_card_models.h"

#include <QFrame>
#include <QList>

class QVBoxLayout;

// One record waiting in the offline queue; it opens nothing.
class QueuedCard : public QFrame {
    Q_OBJECT
public:
    explicit QueuedCard(const kavo::QueuedCardModel& model, QWidget* parent = nullptr);
    const kavo::QueuedCardModel& model() const { return m_model; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kavo::QueuedCardModel m_model;
};

// The synchronisation box: its title, "sync now" and "manage", the waiting and conflict counts and
// the last message.
class SyncPanel : public QFrame {
    Q_OBJECT
public:
    explicit SyncPanel(const kavo::SyncPanelModel& model, QWidget* parent = nullptr);
    const kavo::SyncPanelModel& model() const { return m_model; }

Q_SIGNALS:
    void syncRequested();
    void manageRequested();

private:
    kavo::SyncPanelModel m_model;
};

// The queued records in queue order. A new list changes only the cards that draw differently:
// the others are kept as they are.
class QueuedCardList : public QWidget {
    Q_OBJECT
public:
    explicit QueuedCardList(QWidget* parent = nullptr);
    void setCards(const QList<kavo::QueuedCardModel>& models);
    qsizetype count() const { return m_cards.size(); }
    // How many cards the last setCards() made (the rest were kept).
    int lastBuilt() const { return m_lastBuilt; }

private:
    QVBoxLayout* m_column;
    QList<QueuedCard*> m_cards;
    int m_lastBuilt = 0;
};
