#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonValue>
#include <QProcess>
#include <QString>

// Compares `actual` with the expected JSON kept beside a fixture
// (<fixture>.<kind>.expected.json: one fixture may be read by several
// parsers). On a mismatch the actual JSON is written next to it
// (<fixture>.<kind>.actual.json) and the difference is printed.
inline bool matchesGolden(const QString& fixtureRelPath, const QString& kind, const QJsonValue& actual)
{
    const QString base = QStringLiteral(TIDEWREN_FIXTURES_DIR "/") + fixtureRelPath + QLatin1Char('.') + kind;
    const QByteArray actualText = (actual.isArray() ? QJsonDocument(actual.toArray()) : QJsonDocument(actual.toObject()))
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
