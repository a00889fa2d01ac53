/*
 * Defines Qt logging categories that can be filtered by their name strings.
 */
#include "shared/logging/log_categories.h"

Q_LOGGING_CATEGORY(kavoHttp, "kavo.http")
Q_LOGGING_CATEGORY(kavoSync, "kavo.sync")
Q_LOGGING_CATEGORY(kavoStore, "kavo.store")
