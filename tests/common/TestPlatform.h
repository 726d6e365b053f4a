#pragma once

#include "platform/Notifier.h"
#include "platform/Openers.h"
#include "platform/Platform.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

// A platform on a fresh temporary data directory, with delays at zero and
// openers and notifications that only record.
struct TestPlatform {
    // `settings` are written to a settings file of the deployment first.
    explicit TestPlatform(const QString& servicePrefix = {}, const QString& now = {}, const QJsonObject& settings = {});

    QTemporaryDir dir;
    tw::RecordingOpeners* openers = nullptr;
    // Notifications are recorded, never shown on the desktop running the tests.
    tw::RecordingNotifier* notifier = nullptr;
    std::unique_ptr<tw::Platform> platform;

    tw::Platform* operator->() const { return platform.get(); }
    tw::Platform& operator*() const { return *platform; }
};

// A file of tests/fixtures, read whole.
QByteArray readFixture(const QString& relativePath);
