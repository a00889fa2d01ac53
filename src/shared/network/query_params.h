#pragma once

#include <QString>

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

// A query value: none (sent as the bare key), text, integer, decimal or boolean.
using QueryValue = std::variant<std::monostate, QString, std::int64_t, double, bool>;
// Query parameters in the order they are written.
using QueryParams = std::vector<std::pair<QString, QueryValue>>;
