#pragma once

class ProviderContainer;

namespace kavo {

// Hands the synchronisation layer what the features offer it: one record per queueable kind (its
// texts, colour, factory and create call) and the fetches that refresh the cached reference data.
// Registering again replaces the same records, so a container may be given them more than once.
void registerSyncFeatures(ProviderContainer& container);

} // namespace kavo
