/*
 * Both calls use the /chat route and turn the answer into a typed record; nothing is caught here,
 * so an exception from the request or from reading the answer reaches the awaiting coroutine.
 */
#include "features/chat/chat_repository.h"

#include "shared/repositories/repository_support.h"

using namespace kavo;

QCoro::Task<ChatOverviewEntity> ChatRepository::fetchMessages()
{
    const QueryParams query{{QStringLiteral("after_id"), repo::integer(0)},
                          {QStringLiteral("limit"), repo::integer(60)}};
    const Json data = co_await m_api.getData(QStringLiteral("/chat"), query);
    co_return repo::readRecord<ChatOverviewEntity>(data, "chat");
}

QCoro::Task<ChatMessageEntity> ChatRepository::sendMessage(QString message)
{
    Json body = Json::object();
    body["message"] = json::fromText(message);
    const Json data = co_await m_api.postData(QStringLiteral("/chat"), std::move(body));
    co_return repo::readRecord<ChatMessageEntity>(data, "chat message");
}
