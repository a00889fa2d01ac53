#pragma once

#include <QtGlobal>

#include <cstddef>
#include <unordered_map>
#include <utility>

namespace kavo {

// What a label worked out for what it shows (its sizes, its lines), kept for the whole application:
// the same titles, hints and descriptions come back each time a screen is made again. `Shape` is
// everything the answers depend on, its `text` among them. Bounded by the number of entries and by
// the characters their texts hold (about a megabyte), then cleared: labels showing changing figures
// would otherwise add up.
template <class Shape, class Value, class Hash>
class KeptByText {
public:
    explicit KeptByText(std::size_t most) : m_most(most) {}

    // The entry for `shape`, empty when new. Entries stay in place as the map grows: a caller may
    // hold one until its next call here.
    Value& operator[](Shape shape)
    {
        auto it = m_all.find(shape);
        if (it != m_all.end())
            return it->second;
        if (m_all.size() >= m_most || m_characters + shape.text.size() > 256 * 1024) {
            m_all.clear();
            m_characters = 0;
        }
        m_characters += shape.text.size();
        return m_all.emplace(std::move(shape), Value{}).first->second;
    }

private:
    std::unordered_map<Shape, Value, Hash> m_all;
    qsizetype m_characters = 0;
    std::size_t m_most;
};

} // namespace kavo
