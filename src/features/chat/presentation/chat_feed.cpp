#include "features/chat/presentation/chat_feed.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kavo::chat {
namespace {

bool sameMessage(const ChatMessageEntity& a, const ChatMessageEntity& b)
{
    return a.userId == b.userId && a.message == b.message && a.createdAt == b.createdAt;
}

} // namespace

bool isOwnMessage(const ChatMessageEntity& message, const AppUser& currentUser)
{
    return message.userId == currentUser.id;
}

int ownCount(const ChatOverviewEntity& overview)
{
    return static_cast<int>(std::count_if(overview.items.begin(), overview.items.end(), [&](const ChatMessageEntity& m) {
        return isOwnMessage(m, overview.currentUser);
    }));
}

double ownShare(const ChatOverviewEntity& overview)
{
    if (overview.items.isEmpty())
        return 0.0;
    return std::clamp(static_cast<double>(ownCount(overview)) / overview.items.size(), 0.0, 1.0);
}

Qt::Alignment bubbleAlignment(bool own)
{
    // Absolute: a right-to-left layout would otherwise mirror Right into Left.
    return (own ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
}

QString roleBadgeText(const QString& role)
{
    return role == u"admin"_s ? u"مسؤول"_s : u"مستخدم"_s;
}

QString messageFooter(const ChatMessageEntity& message)
{
    return message.createdAt + u" • "_s + message.userUsername;
}

quint64 ChatFeed::startLoad(bool silent)
{
    const quint64 stamp = ++m_started;
    if (!silent) {
        m_visibleLoad = stamp;
        m_loading = true;
        m_error.reset();
    }
    return stamp;
}

bool ChatFeed::finishLoad(quint64 stamp, ChatOverviewEntity answer)
{
    if (stamp < m_shown)
        return false; // a later fetch is on screen already
    m_shown = stamp;
    // A message sent here that this fetch may have missed (it started before the server stored the
    // message) is kept at the end, unless the answer holds it after all.
    QList<Sent> kept;
    QList<bool> matched(answer.items.size(), false);
    int added = 0;
    for (const Sent& sent : std::as_const(m_sent)) {
        if (stamp > sent.storedBefore)
            continue; // started after the server stored it: the answer has it
        kept.push_back(sent);
        bool found = false;
        for (qsizetype i = answer.items.size() - 1; i >= 0 && !found; --i) {
            if (!matched[i] && sameMessage(answer.items[i], sent.message))
                matched[i] = found = true;
        }
        if (!found) {
            answer.items.push_back(sent.message);
            answer.lastMessageAt = sent.message.createdAt;
            ++added;
        }
    }
    answer.totalMessages += added;
    m_sent = kept;
    m_overview = std::move(answer);
    m_loading = false;
    m_error.reset();
    return true;
}

void ChatFeed::failLoad(quint64 stamp, const QString& error)
{
    if (stamp < m_shown)
        return;
    if (stamp >= m_visibleLoad)
        m_loading = false;
    m_error = error;
}

void ChatFeed::messageSent(const ChatMessageEntity& message)
{
    if (!m_overview)
        return;
    m_overview->totalMessages += 1;
    m_overview->lastMessageAt = message.createdAt;
    m_overview->items.push_back(message);
    m_sent.push_back({message, m_started});
}

} // namespace kavo::chat
