/*
 * Keeps named fetch functions in a list, where a repeated name takes over the existing entry and
 * its place in the order.
 */
#include "shared/sync/reference_fetches.h"

#include <stdexcept>

namespace kavo {

void ReferenceFetches::add(const QString& name, Fetch fetch)
{
    if (!fetch)
        throw std::invalid_argument("a reference fetch needs a function");
    for (auto& [known, existing] : m_fetches) {
        if (known == name) {
            existing = std::move(fetch);
            return;
        }
    }
    m_fetches.push_back({name, std::move(fetch)});
}

QList<ReferenceFetches::Fetch> ReferenceFetches::fetches() const
{
    // The functions are copied, so a later add() does not affect the returned list.
    QList<Fetch> out;
    out.reserve(m_fetches.size());
    for (const auto& [name, fetch] : m_fetches)
        out.push_back(fetch);
    return out;
}

} // namespace kavo
