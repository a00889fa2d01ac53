#pragma once

// Wires a container for tests: an in-memory secure store, a temporary documents folder, fixed release
// data ("1.0.0", build "1"), the real HTTP client aimed at a fake server, with short time-outs, and
// the features' queue kinds and reference fetches as the root view registers them.
//
//   FakeHttpServer server;
//   ProviderContainer container;
//   MemorySecureStore& store = wireTestServices(container, server.apiBase());
//   store.values.insert("auth_token", "abc");          // signed in as far as requests go
//   auto& api = container.read(apiClientProvider);

#include "platform/secure_store.h"
#include "shared/di/provider_container.h"

#include <QString>

#include <chrono>

MemorySecureStore& wireTestServices(ProviderContainer& container, const QString& baseAddress,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(5));
