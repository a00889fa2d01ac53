#pragma once

#include "platform/secure_store.h"
#include "shared/di/provider_container.h"

// The real secure store of the platform (QtKeychain); tests override it with a MemorySecureStore.
extern const Provider<SecureStore> secureStoreProvider;
