#pragma once

#include "shared/models/oversight_records.h"

#include <QList>
#include <QString>

#include <optional>

// What the chat screen shows, and which of its overlapping reloads and sends count. No widgets.
//
// Reloads and sends are not ordered among themselves: every fetch gets a stamp when it starts, an
// answer older than the last one shown is dropped, and a message sent here stays on screen until
// a reload that started after the server stored it has been shown.
namespace kavo::chat {

// The author's id equals the chat's current user's id (a missing id reads as 0 on both sides).
bool isOwnMessage(const ChatMessageEntity& message, const AppUser& currentUser);
int ownCount(const ChatOverviewEntity& overview);
// Own messages over shown messages, 0..1; 0 without messages.
double ownShare(const ChatOverviewEntity& overview);
// Own messages stand at the physical right in either reading direction, others at the left.
Qt::Alignment bubbleAlignment(bool own);

// "مسؤول" for the role "admin" exactly, else "مستخدم".
QString roleBadgeText(const QString& role);
// created_at + " • " + the author's user name.
QString messageFooter(const ChatMessageEntity& message);

class ChatFeed {
public:
    // Stamps a new fetch; a load that is not silent shows the loading view until something is shown.
    quint64 startLoad(bool silent);
    // Shows `answer` unless a fetch started later was shown already; true when shown.
    bool finishLoad(quint64 stamp, ChatOverviewEntity answer);
    // Keeps the error unless a fetch started later was shown already.
    void failLoad(quint64 stamp, const QString& error);
    // The server stored `message`: it is appended to what is shown (nothing happens before the
    // first answer).
    void messageSent(const ChatMessageEntity& message);

    bool isLoading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<ChatOverviewEntity>& overview() const { return m_overview; }

private:
    struct Sent {
        ChatMessageEntity message;
        quint64 storedBefore; // fetches started before the server had stored it
    };

    quint64 m_started = 0;
    quint64 m_shown = 0;        // stamp of the answer on screen
    quint64 m_visibleLoad = 0;  // the last load that is not silent
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<ChatOverviewEntity> m_overview;
    QList<Sent> m_sent;
};

} // namespace kavo::chat
