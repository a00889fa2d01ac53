/*
 * Builds the paths a test can visit one after another, filling the record segments with ids read
 * from the server's tables during the call. The ids are a snapshot, so records added later do not
 * appear. Sections that share the list, new, record and edit shape go through one lambda; the rest
 * are appended by hand.
 */
#pragma once

// Every location of the client, with records of the stand-in's demo company for the ":id" routes.

#include "standin_server.h"

#include <QString>
#include <QStringList>

inline QStringList everyLocation(kavo::standin::StandinServer& server)
{
    auto& d = server.data();
    // An empty table gives "1", which keeps the path well formed although no such record exists.
    const auto id = [](auto& rows) { return rows.empty() ? QStringLiteral("1") : QString::number(rows.begin()->first); };
    // A product that has serials is preferred, so its serials screen has a row to show.
    const QString product = d.serials.empty() ? id(d.products) : QString::number(d.serials.begin()->second.productId);
    QString user = id(d.users);
    // There is no break, so the last non-admin wins: admin 1, sales 2, sales 3 gives 3. With
    // admins alone the first user stays.
    for (const auto& [key, u] : d.users)
        if (u.role != "admin")
            user = QString::number(key);
    QStringList out{QStringLiteral("/dashboard"), QStringLiteral("/profile"), QStringLiteral("/sync")};
    const auto crud = [&out](const QString& base, const QString& record, QStringList more) {
        out << base << base + QStringLiteral("/new") << base + QLatin1Char('/') + record
            << base + QLatin1Char('/') + record + QStringLiteral("/edit");
        for (const QString& m : more)
            out << base + QLatin1Char('/') + record + QLatin1Char('/') + m;
    };
    crud(QStringLiteral("/clients"), id(d.clients), {});
    out << QStringLiteral("/products") << QStringLiteral("/products/") + product
        << QStringLiteral("/products/") + product + QStringLiteral("/serials");
    crud(QStringLiteral("/sales"), id(d.sales), {QStringLiteral("print")});
    crud(QStringLiteral("/purchases"), id(d.purchases), {QStringLiteral("print")});
    out << QStringLiteral("/cash") << QStringLiteral("/cash/") + id(d.cashAccounts);
    crud(QStringLiteral("/suppliers"), id(d.suppliers), {});
    crud(QStringLiteral("/employees"), id(d.employees), {QStringLiteral("payment"), QStringLiteral("raise")});
    crud(QStringLiteral("/expenses"), id(d.expenses), {});
    out << QStringLiteral("/settings") << QStringLiteral("/settings/users/new")
        << QStringLiteral("/settings/users/") + user + QStringLiteral("/edit") << QStringLiteral("/logs")
        << QStringLiteral("/chat") << QStringLiteral("/reports");
    for (const char* key : {"sales", "purchases", "expenses", "products", "clients", "suppliers", "profit", "invoice-profit"})
        out << QStringLiteral("/reports/") + QLatin1String(key);
    return out;
}
