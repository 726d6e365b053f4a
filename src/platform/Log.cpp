/*
 * Defines the subsystem categories; each enables only messages at its given level or above by
 * default.
 */
#include "Log.h"

Q_LOGGING_CATEGORY(lcPlatform, "tidewren.platform", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcBackend, "tidewren.backend", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHttp, "tidewren.http", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcApp, "tidewren.app", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcStorage, "tidewren.storage", QtWarningMsg)
