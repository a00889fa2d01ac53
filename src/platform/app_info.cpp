/*
 * Answers both version queries from the build configuration, keeping no copy.
 */
#include "platform/app_info.h"

#include "shared/config/build_config.h"

QString BuildAppInfo::version() const { return kavo::build::appVersion(); }
QString BuildAppInfo::buildNumber() const { return kavo::build::appBuild(); }
