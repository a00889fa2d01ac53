/*
 * Every override goes through step(), which logs the call, then waits if the method's name is in
 * holding and throws if it is in failing; the override builds its answer once step() has returned.
 * A waiting call leaves a gate in the private queue, and release(), releaseNewest() or
 * releaseAll() completes it. Since logging comes first, calls that fail or are still waiting
 * already show in the log. Tests change the public fields between calls, and each call reads them
 * when it gets there.
 */
#pragma once

// A settings repository that records every call, answers from its fields, can fail any call by
// name and can hold calls until the test answers them (in any order).

#include "features/settings/settings_repository.h"
#include "shared/errors/error_text.h"
#include "shared/navigation/pending_result.h"

#include <QSet>
#include <QStringList>

#include <deque>
#include <memory>

class FakeSettingsRepository : public SettingsRepository {
public:
    using SettingsRepository::SettingsRepository;

    QCoro::Task<SettingsOverviewEntity> fetchOverview() override
    {
        // A SettingsOverviewEntity given to release() replaces the field's answer for this one
        // call. The other overrides drop what step() returns, so for them a value that is not a
        // QString just lets the call go on.
        const std::any held = co_await step(QStringLiteral("fetchOverview"), {});
        if (const auto* answer = std::any_cast<SettingsOverviewEntity>(&held))
            co_return *answer;
        co_return SettingsOverviewEntity(overview);
    }
    QCoro::Task<ManagedUserEntity> fetchUser(std::int64_t id) override
    {
        co_await step(QStringLiteral("fetchUser"), QString::number(id));
        co_return ManagedUserEntity(user);
    }
    QCoro::Task<ManagedUserEntity> createUser(Json body) override
    {
        co_await step(QStringLiteral("createUser"), QString::fromStdString(body.dump()));
        ManagedUserEntity created;
        // The id is taken after step(), so a failed creation uses none up: with one failure and
        // then a success, the created user still gets 41.
        created.id = nextId++;
        co_return created;
    }
    // Answers are copies: QCoro's co_return moves from a named member.
    QCoro::Task<ManagedUserEntity> updateUser(std::int64_t id, Json body) override
    {
        co_await step(QStringLiteral("updateUser"), QString::number(id) + u' ' + QString::fromStdString(body.dump()));
        co_return ManagedUserEntity(user);
    }
    QCoro::Task<void> deleteUser(std::int64_t id) override
    {
        co_await step(QStringLiteral("deleteUser"), QString::number(id));
    }
    QCoro::Task<ManagedUserEntity> updatePermissions(std::int64_t id, QStringList permissions) override
    {
        co_await step(QStringLiteral("updatePermissions"), QString::number(id) + u' ' + permissions.join(u','));
        co_return ManagedUserEntity(user);
    }
    QCoro::Task<ManagedUserEntity> resetUserPassword(std::int64_t id, QString password, QString confirmation) override
    {
        co_await step(QStringLiteral("resetUserPassword"), QString::number(id) + u' ' + password + u'|' + confirmation);
        co_return ManagedUserEntity(user);
    }
    QCoro::Task<void> changePassword(QString password, QString confirmation) override
    {
        co_await step(QStringLiteral("changePassword"), password + u'|' + confirmation);
    }
    QCoro::Task<PrintingSettingsEntity> updatePrinting(Json body) override
    {
        // Stored before step(), so a failing or held call leaves its body too. The entry in calls
        // is the bare method name; restoreBackup() treats its text the same way.
        printingBodies.push_back(body);
        co_await step(QStringLiteral("updatePrinting"), {});
        co_return PrintingSettingsEntity{};
    }
    QCoro::Task<BackupExportEntity> exportBackup() override
    {
        co_await step(QStringLiteral("exportBackup"), {});
        co_return BackupExportEntity(backup);
    }
    QCoro::Task<MaintenanceOverviewEntity> restoreBackup(QString sql) override
    {
        restored << sql;
        co_await step(QStringLiteral("restoreBackup"), {});
        co_return MaintenanceOverviewEntity{};
    }
    QCoro::Task<MaintenanceOverviewEntity> resetData(QString password) override
    {
        co_await step(QStringLiteral("resetData"), password);
        co_return MaintenanceOverviewEntity{};
    }

    // Answers the oldest held call of `method` with `value`: a QString fails it with that text.
    void release(const QString& method, std::any value = {})
    {
        // New calls join at the back, so the first match from the front is the oldest. Without a
        // match nothing happens and the value is dropped.
        for (auto it = held.begin(); it != held.end(); ++it) {
            if (it->first == method) {
                // The copied pointer keeps the gate alive once its entry is gone. The entry goes
                // before complete(), because code resumed by it may change the queue and make the
                // iterator invalid.
                auto gate = it->second;
                held.erase(it);
                gate->complete(std::move(value));
                return;
            }
        }
    }
    // Answers the newest held call of `method`.
    void releaseNewest(const QString& method, std::any value = {})
    {
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            if (it->first == method) {
                auto gate = it->second;
                // A reverse iterator's base() lies one past its element, so it is advanced first.
                // For the last of two entries, it.base() is end(), while std::next(it).base() is
                // index 1, the entry itself.
                held.erase(std::next(it).base());
                gate->complete(std::move(value));
                return;
            }
        }
    }
    int heldCount(const QString& method) const
    {
        int n = 0;
        for (const auto& h : held)
            n += h.first == method;
        return n;
    }
    // Lets every held call go with a failure, so no coroutine stays behind.
    void releaseAll()
    {
        // The name passed is a reference into the front entry, which release() erases; that works
        // because release() no longer reads the name after erasing.
        while (!held.empty())
            release(held.front().first, QStringLiteral("-"));
    }
    // The recorded calls of one method.
    QStringList callsOf(const QString& method) const
    {
        QStringList out;
        for (const QString& c : calls)
            if (c.section(u' ', 0, 0) == method)
                out << c;
        return out;
    }

    SettingsOverviewEntity overview;
    ManagedUserEntity user;
    BackupExportEntity backup;
    std::int64_t nextId = 41;
    QStringList calls;
    QSet<QString> failing;
    QSet<QString> holding;
    QString failure = QStringLiteral("تعذر الاتصال بالخادم");
    std::vector<Json> printingBodies;
    QStringList restored;

private:
    // The reference parameters survive the wait because each caller awaits step() in the same
    // expression that creates the strings.
    QCoro::Task<std::any> step(const QString& method, const QString& args)
    {
        // Empty arguments leave no trailing blank, but an empty permission list does: the
        // arguments are then "41 ", logged as "updatePermissions 41 ".
        calls << (args.isEmpty() ? method : method + u' ' + args);
        std::any answer;
        if (holding.contains(method)) {
            auto gate = std::make_shared<kavo::nav::PendingResult>();
            held.emplace_back(method, gate);
            kavo::nav::PendingResultAwaiter awaiter{gate};
            answer = co_await awaiter;
            if (const auto* text = std::any_cast<QString>(&answer))
                throw kavo::UserFacingError(*text);
        }
        // Looked up after the wait, so a held call released without a text still fails if its name
        // is in failing by then.
        if (failing.contains(method))
            throw kavo::UserFacingError(failure);
        co_return answer;
    }

    std::deque<std::pair<QString, std::shared_ptr<kavo::nav::PendingResult>>> held;
};
