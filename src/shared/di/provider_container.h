#pragma once

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

// A small dependency container: every shared service or state holder is a named Provider whose
// factory runs on first read. Creation order is the order of first reads; disposal runs in reverse.
class ProviderContainer;

template <class T>
class Provider {
public:
    using Factory = std::function<std::unique_ptr<T>(ProviderContainer&)>;
    Provider(const char* name, Factory factory) : m_name(name), m_factory(std::move(factory)) {}
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;

    const char* name() const { return m_name; }
    const Factory& factory() const { return m_factory; }

private:
    const char* m_name;
    Factory m_factory;
};

class ProviderContainer {
public:
    ProviderContainer() = default;
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;
    ~ProviderContainer() { disposeAll(); }

    // Returns the provider's single instance, creating it (and what its factory reads) on first use.
    template <class T>
    T& read(const Provider<T>& provider)
    {
        const void* key = &provider;
        if (auto it = m_index.find(key); it != m_index.end())
            return *static_cast<T*>(m_entries[it->second].object.get());
        if (m_creating.count(key))
            throw std::logic_error(std::string("provider cycle at ") + provider.name());
        m_creating[key] = true;
        std::unique_ptr<T> created;
        try {
            if (auto ov = m_overrides.find(key); ov != m_overrides.end())
                created = std::any_cast<const typename Provider<T>::Factory&>(ov->second)(*this);
            else
                created = provider.factory()(*this);
        } catch (...) {
            m_creating.erase(key);
            throw;
        }
        m_creating.erase(key);
        if (!created)
            throw std::logic_error(std::string("provider made nothing: ") + provider.name());
        T* raw = created.release();
        m_entries.push_back(Entry{key, provider.name(), Holder(raw, [](void* p) { delete static_cast<T*>(p); })});
        m_index[key] = m_entries.size() - 1;
        return *raw;
    }

    // Replaces a provider's factory; only before the provider was first read (tests use this).
    template <class T>
    void overrideWith(const Provider<T>& provider, typename Provider<T>::Factory factory)
    {
        if (m_index.count(&provider))
            throw std::logic_error(std::string("override after creation: ") + provider.name());
        m_overrides[&provider] = std::any(std::move(factory));
    }

    // Convenience for tests: hands over an instance made beforehand.
    template <class T>
    void overrideWithValue(const Provider<T>& provider, std::unique_ptr<T> instance)
    {
        auto shared = std::make_shared<std::unique_ptr<T>>(std::move(instance));
        overrideWith<T>(provider, [shared](ProviderContainer&) { return std::move(*shared); });
    }

    template <class T>
    bool exists(const Provider<T>& provider) const { return m_index.count(&provider) != 0; }

    // Names of the created providers, in creation order.
    std::vector<std::string> creationOrder() const
    {
        std::vector<std::string> names;
        for (const auto& e : m_entries)
            names.emplace_back(e.name);
        return names;
    }

    // Destroys every instance, the last created first.
    void disposeAll()
    {
        while (!m_entries.empty()) {
            Holder holder = std::move(m_entries.back().object);
            m_index.erase(m_entries.back().key);
            m_entries.pop_back();
            holder.reset();
        }
    }

private:
    using Holder = std::unique_ptr<void, void (*)(void*)>;
    struct Entry {
        const void* key;
        const char* name;
        Holder object;
    };
    std::vector<Entry> m_entries;
    std::unordered_map<const void*, size_t> m_index;
    std::unordered_map<const void*, std::any> m_overrides;
    std::unordered_map<const void*, bool> m_creating;
};
