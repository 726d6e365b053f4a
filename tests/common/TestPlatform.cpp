/*
 * Builds the TestPlatform: writes any settings into its temporary directory, creates the platform
 * there with recording openers, sets the scheduler's scale to zero and installs the recording
 * notifier. A failure aborts the test process with qFatal, so no test runs against a half-built
 * platform.
 */
#include "TestPlatform.h"

#include "platform/Scheduler.h"

#include <QFile>
#include <QJsonDocument>

TestPlatform::TestPlatform(const QString& servicePrefix, const QString& now, const QJsonObject& settings)
{
    tw::PlatformOptions options;
    // dir is declared before platform, so its path exists here, and it outlives the platform when
    // the struct is destroyed.
    options.dataDir = dir.path();
    if (!settings.isEmpty()) {
        options.settingsFile = dir.filePath(QStringLiteral("settings.json"));
        QFile f(options.settingsFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(settings).toJson()) < 0)
            qFatal("test platform: cannot write the settings file");
    }
    options.now = now;
    options.servicePrefix = servicePrefix;
    openers = new tw::RecordingOpeners;
    QString error;
    platform = tw::Platform::create(options, openers, &error);
    if (!platform) qFatal("test platform: %s", qPrintable(error));
    platform->scheduler().setScale(0);
    notifier = new tw::RecordingNotifier;
    platform->setNotifier(notifier);
}

QByteArray readFixture(const QString& relativePath)
{
    QFile f(QStringLiteral(TIDEWREN_FIXTURES_DIR "/") + relativePath);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(relativePath));
    return f.readAll();
}
