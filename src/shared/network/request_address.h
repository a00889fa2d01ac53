#pragma once

#include "shared/network/query_params.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// How a route and its query become the address of one request.
namespace kavo::http {

// A route beginning with "http:" or "https:" is used whole; otherwise the base address is put in front
// and doubled slashes behind the scheme collapse. The query is form-encoded and dot segments resolved.
QString buildAddress(const QString& baseAddress, const QString& route, const QueryParams& query = {});
QUrl buildUrl(const QString& baseAddress, const QString& route, const QueryParams& query = {});

// Form encoding of one query component: unreserved ASCII kept, space as "+", the rest as UTF-8 "%XX".
QByteArray formEncode(const QString& text);
// key=value pairs joined by "&"; a none value gives the bare key.
QByteArray formQuery(const QueryParams& query);
// Removes "." and ".." segments from a path as a URL resolver does.
QString removeDotSegments(const QString& path);

} // namespace kavo::http
