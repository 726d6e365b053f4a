#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTest>

// Compares `actual` with the expected JSON kept beside a fixture
// (<fixture>.<kind>.expected.json: one fixture may be read by several
// parsers). On a mismatch the actual JSON is written next to it
// (<fixture>.<kind>.actual.json) and the difference is printed.
inline bool matchesGolden(const QString& fixtureRelPath, const QString& kind, const QJsonValue& actual)
{
    const QString base = QStringLiteral(TIDEWREN_FIXTURES_DIR "/") + fixtureRelPath + QLatin1Char('.') + kind;
    const QByteArray actualText =
        (actual.isArray() ? QJsonDocument(actual.toArray()) : QJsonDocument(actual.toObject()))
            .toJson(QJsonDocument::Indented);
    QFile expected(base + QStringLiteral(".expected.json"));
    QByteArray expectedText;
    if (expected.open(QIODevice::ReadOnly)) expectedText = expected.readAll();
    if (!expectedText.isEmpty() &&
        QJsonDocument::fromJson(expectedText).toJson() == QJsonDocument::fromJson(actualText).toJson())
        return true;
    QFile out(base + QStringLiteral(".actual.json"));
    if (out.open(QIODevice::WriteOnly)) out.write(actualText);
    out.close();
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), expected.fileName(), out.fileName()});
    diff.waitForFinished();
    qWarning("golden mismatch for %s:\n%s", qPrintable(fixtureRelPath), diff.readAllStandardOutput().constData());
    return false;
}

// One data row per fixture file of a folder (the recorded answers, not the
// expected or actual JSON beside them), in a column named "fixture".
inline void goldenFixtures(const QString& folder)
{
    QTest::addColumn<QString>("fixture");
    const QDir dir(QStringLiteral(TIDEWREN_FIXTURES_DIR "/") + folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(QLatin1String(".json")) &&
            (name.contains(QLatin1String(".expected.")) || name.contains(QLatin1String(".actual."))))
            continue;
        // Drawn for the demo from a recorded answer: nothing of its own to check.
        if (name.contains(QLatin1String("_demo."))) continue;
        QTest::newRow(qPrintable(name)) << folder + QLatin1Char('/') + name;
    }
}
