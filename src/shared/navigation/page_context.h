#pragma once

class Navigator;
class ProviderContainer;

// What every screen is built with: the container it reads its services and states from, and the
// navigator it moves on with.
struct PageContext {
    ProviderContainer& container;
    Navigator& navigator;
};
