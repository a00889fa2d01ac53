#pragma once

#include "features/chat/presentation/chat_feed.h"
#include "shared/widgets/page.h"

#include <QCoro/QCoroTask>

#include <chrono>

class BusyButton;
class QPlainTextEdit;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class QVariantAnimation;

// The team chat: the latest messages, the user's share of them and a composer. The page reloads
// the messages silently every `reloadInterval` while it is open; nothing is cached or queued.
class ChatPage : public Page {
    Q_OBJECT
public:
    explicit ChatPage(const PageContext& context, QWidget* parent = nullptr,
                      std::chrono::milliseconds reloadInterval = std::chrono::seconds(15));

    QPlainTextEdit* messageField() const { return m_field; }
    BusyButton* sendButton() const { return m_send; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void render() override;

private:
    void load(bool silent);
    QCoro::Task<void> runLoad(quint64 stamp, bool silent);
    void sendMessage();
    QCoro::Task<void> runSend(QString text);
    void scrollToBottom();
    void buildFrame();
    QWidget* buildSummary(const ChatOverviewEntity& overview);
    QWidget* buildMessages(const ChatOverviewEntity& overview);
    QWidget* buildComposer();

    kavo::chat::ChatFeed m_feed;
    bool m_sending = false;
    QTimer* m_timer;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_summary = nullptr;
    QWidget* m_messages = nullptr;
    QPlainTextEdit* m_field = nullptr;
    BusyButton* m_send = nullptr;
    QVariantAnimation* m_scrolling = nullptr;
};
