#pragma once

#include "platform/Openers.h"
#include "platform/Platform.h"

#include <QTemporaryDir>
#include <memory>

// A platform on a fresh temporary data directory, with delays at zero and
// openers that only record.
struct TestPlatform {
    explicit TestPlatform(const QString& servicePrefix = {}, const QString& now = {});

    QTemporaryDir dir;
    tw::RecordingOpeners* openers = nullptr;
    std::unique_ptr<tw::Platform> platform;

    tw::Platform* operator->() const { return platform.get(); }
    tw::Platform& operator*() const { return *platform; }
};

// A file of tests/fixtures, read whole.
QByteArray readFixture(const QString& relativePath);
