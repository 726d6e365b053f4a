#pragma once

#include <QLoggingCategory>

// One category per subsystem; all silent unless enabled with QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcBackend)
Q_DECLARE_LOGGING_CATEGORY(lcHttp)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
// Damaged stores that were repaired: shown by default (one line each).
Q_DECLARE_LOGGING_CATEGORY(lcStorage)
