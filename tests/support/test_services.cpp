/*
 * Replaces the providers that would reach the real machine and builds the HTTP client from the
 * test's address and time-outs. The overrides are factories that run when the container asks for
 * the value, except the secure store, which is made here so that the caller can fill it.
 */
#include "support/test_services.h"

#include "app/sync_features.h"
#include "platform/app_info.h"
#include "platform/secure_store_provider.h"
#include "support/temporary_documents_folder.h"
#include "shared/network/http_client.h"
#include "shared/storage/auth_storage.h"

MemorySecureStore& wireTestServices(ProviderContainer& container, const QString& baseAddress,
                                    std::chrono::milliseconds timeout)
{
    auto store = std::make_unique<MemorySecureStore>();
    // Taken before the move; the container owns the store, so the reference is good only while the
    // container keeps it.
    MemorySecureStore& ref = *store;
    container.overrideWithValue<SecureStore>(secureStoreProvider, std::move(store));
    container.overrideWith(documentsFolderProvider,
                           [](ProviderContainer&) { return std::make_unique<TemporaryDocumentsFolder>(); });
    container.overrideWith(appInfoProvider, [](ProviderContainer&) {
        return std::make_unique<FixedAppInfo>(QStringLiteral("1.0.0"), QStringLiteral("1"));
    });
    // Captures by value, because the factory may run after this function has returned.
    container.overrideWith(httpClientProvider, [baseAddress, timeout](ProviderContainer& c) {
        HttpClient::Options options;
        options.baseAddress = baseAddress;
        options.connectTimeout = options.sendTimeout = options.receiveTimeout = timeout;
        options.hookTimeout = std::chrono::milliseconds(500);
        return std::make_unique<HttpClient>(c.read(authStorageProvider), c.read(appInfoProvider), options);
    });
    // What the root view registers at start-up, for tests that run without it.
    kavo::registerSyncFeatures(container);
    return ref;
}
