#pragma once

// One fake server, one real HTTP and API client, one real offline store in a temporary folder,
// and every repository over them.

#include "features/cash/cash_repository.h"
#include "features/chat/chat_repository.h"
#include "features/clients/clients_repository.h"
#include "features/dashboard/dashboard_repository.h"
#include "features/employees/employees_repository.h"
#include "features/expenses/expenses_repository.h"
#include "features/logs/logs_repository.h"
#include "features/products/products_repository.h"
#include "features/purchases/purchases_repository.h"
#include "features/reports/reports_repository.h"
#include "features/sales/sales_repository.h"
#include "features/settings/settings_repository.h"
#include "features/suppliers/suppliers_repository.h"
#include "platform/app_info.h"
#include "platform/cipher.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "shared/network/api_client.h"
#include "shared/network/http_client.h"
#include "shared/network/api_exception.h"
#include "shared/offline/offline_store.h"
#include "shared/storage/auth_storage.h"
#include "support/fake_http_server.h"
#include "support/task_runner.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

struct RepositoryFixture {
    QTemporaryDir folder;
    FakeHttpServer server;
    MemorySecureStore secure;
    AuthStorage auth{secure};
    FixedAppInfo appInfo{QStringLiteral("1.0.0"), QStringLiteral("1")};
    HttpClient http{auth, appInfo, options(server)};
    ApiClient api{http};
    FixedDocumentsFolder documents{folder.path()};
    OfflineStore store{secure, auth, documents, std::make_unique<AesGcmCipher>()};

    ProductsRepository products{api, store};
    ClientsRepository clients{api, store};
    SuppliersRepository suppliers{api};
    SalesRepository sales{api};
    PurchasesRepository purchases{api};
    CashRepository cash{api, store};
    ExpensesRepository expenses{api};
    EmployeesRepository employees{api};
    DashboardRepository dashboard{api, store};
    ReportsRepository reports{api};
    SettingsRepository settings{api};
    LogsRepository logs{api};
    ChatRepository chat{api};

    static HttpClient::Options options(const FakeHttpServer& server)
    {
        HttpClient::Options o;
        o.baseAddress = server.apiBase();
        o.connectTimeout = std::chrono::milliseconds(3000);
        o.sendTimeout = std::chrono::milliseconds(3000);
        o.receiveTimeout = std::chrono::milliseconds(3000);
        return o;
    }
};

// One repository call whose result is written as a short text, so that a table row can say what
// the answer must have been read as.
using RepositoryCall = std::function<QCoro::Task<QString>(RepositoryFixture&)>;
Q_DECLARE_METATYPE(RepositoryCall)

// The outcome of a call as text: its result, or the kind of its failure.
inline QString outcome(RepositoryFixture& f, const RepositoryCall& call)
{
    try {
        return must(call(f));
    } catch (const ApiException& e) {
        if (e.isNetworkError())
            return QStringLiteral("error:network");
        if (e.isRouteMissing())
            return QStringLiteral("error:route");
        return QStringLiteral("error:%1").arg(e.statusCode().value_or(0));
    } catch (const kavo::JsonReadError&) {
        return QStringLiteral("error:read");
    } catch (const std::exception& e) {
        return QStringLiteral("error:other ") + QString::fromUtf8(e.what());
    }
}

// The server can no longer be reached: connections are refused (a closed connection would be
// retried once by the network layer).
inline void goOffline(RepositoryFixture& f) { f.server.close(); }

// Answers of the fake server that the repositories must tell apart from a network failure.
inline FakeResponse serverError() { return FakeResponse::failure(500, QStringLiteral("خطأ في الخادم")); }
inline FakeResponse routeMissing() { return FakeResponse::failure(404, QStringLiteral("المسار المطلوب غير موجود.")); }

inline Json parseJson(const char* text) { return Json::parse(text); }
