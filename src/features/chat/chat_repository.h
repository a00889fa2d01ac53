#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/json_read.h"
#include "shared/models/oversight_records.h"
#include "shared/network/api_client.h"

#include <QCoro/QCoroTask>
#include <QString>

// The team chat on the server; no offline answer, every failure reaches the caller.
class ChatRepository {
public:
    explicit ChatRepository(ApiClient& api) : m_api(api) {}
    virtual ~ChatRepository() = default;

    // Always from message 0, at most 60 messages.
    virtual QCoro::Task<ChatOverviewEntity> fetchMessages();
    // Answers the stored message.
    virtual QCoro::Task<ChatMessageEntity> sendMessage(QString message);

private:
    ApiClient& m_api;
};

inline const Provider<ChatRepository> chatRepositoryProvider{"chatRepository", [](ProviderContainer& c) {
    return std::make_unique<ChatRepository>(c.read(apiClientProvider));
}};
