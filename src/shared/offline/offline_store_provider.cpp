/*
 * Tells the provider container how to build the OfflineStore: the secure store, auth storage and
 * documents folder come from the container, the AES-GCM cipher is handed over.
 */
#include "shared/offline/offline_store.h"

#include "platform/cipher.h"
#include "platform/documents_folder.h"
#include "platform/secure_store_provider.h"
#include "shared/storage/auth_storage.h"

const Provider<OfflineStore> offlineStoreProvider{"offlineStore", [](ProviderContainer& c) {
    AuthStorage& auth = c.read(authStorageProvider);
    return std::make_unique<OfflineStore>(c.read(secureStoreProvider), auth, c.read(documentsFolderProvider),
                                          std::make_unique<AesGcmCipher>());
}};
