#pragma once

#include "shared/models/json_read.h"
#include "shared/network/api_client.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <utility>

// Small pieces every repository shares: routes with ids, typed query values and record reading.
namespace kavo::repo {

// "/prefix/{id}" plus an optional tail such as "/print"; ids are written in decimal.
inline QString route(const QString& prefix, std::int64_t id, const QString& tail = QString())
{
    return prefix + QLatin1Char('/') + QString::number(id) + tail;
}

inline QueryValue integer(std::int64_t value) { return QueryValue(value); }
inline QueryValue text(const QString& value) { return QueryValue(value); }
inline QueryValue boolean(bool value) { return QueryValue(value); }

// A one-record answer: `data` must be an object, read by the record's own reader.
template <class Record>
Record readRecord(const Json& data, const char* what)
{
    return Record::fromJson(json::requireObject(data, what));
}

// Finishes a page whose rows were read first: page and last page default to 1, total to the row count.
template <class T>
PaginatedList<T> finishPage(QList<T> rows, const Json& pagination)
{
    PaginatedList<T> page;
    page.page = json::readInt(pagination, "page", 1);
    page.lastPage = json::readInt(pagination, "last_page", 1);
    page.total = json::readInt(pagination, "total", rows.size());
    page.items = std::move(rows);
    return page;
}

} // namespace kavo::repo
