/*
 * Shared helpers for the command-line commands. CliContext ends a run once: it writes compact JSON
 * to stdout, writes an "error:" line to stderr, or does both, then asks the Qt event loop to exit
 * with 0, 1 or 2. After the first of finish, usage or fail, later calls are ignored. The argument
 * helpers check numbers and turn a command-line word into a QVariant. The remaining functions read
 * the platform's HTTP log, alert queue and clock to build the JSON pieces that commands report.
 */
#include "Cli.h"

#include "platform/AlertPresenter.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tw {

QByteArray CliContext::toJsonText(const QJsonValue& v)
{
    // Wrapped in an array so that scalars and null serialise too.
    QByteArray text = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    // Compact output of a one-element array is "[" + value + "]" with no newline, so mid(1, size -
    // 2) keeps only the value; for 3 the text "[3]" becomes "3".
    return text.mid(1, text.size() - 2);
}

QByteArray oneLine(const QString& text)
{
    // CRLF is replaced first so a Windows line break becomes one "\n" escape rather than two; lone
    // LF and lone CR are handled afterwards.
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\n"));
    return t.toUtf8();
}

QJsonObject unitsJson(const units::UnitSet& set)
{
    return QJsonObject{{"wind", units::code(set.wind)},
                       {"wave", units::code(set.waveHeight)},
                       {"temp", units::code(set.temperature)},
                       {"pressure", units::code(set.pressure)}};
}

namespace {
// Flushes at once so the message reaches stderr before the event loop exits.
void printError(const QString& message)
{
    const QByteArray line = "error: " + oneLine(message) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}
} // namespace

void CliContext::finish(const QJsonValue& out, int status, const QString& reason)
{
    // All three ending functions share m_finished, so only the first ending sets the status and
    // prints anything.
    if (m_finished) return;
    m_finished = true;
    m_status = status;
    const QByteArray text = toJsonText(out) + '\n';
    // The JSON result is printed even for a failure, so a caller can read both the result and the
    // stderr reason.
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    if (status != 0) printError(reason.isEmpty() ? QStringLiteral("the operation reported failure") : reason);
    // exit only asks the event loop to stop and then returns, so the caller must still return on
    // its own.
    QCoreApplication::exit(status);
}

void CliContext::usage(const QString& message)
{
    // A usage error prints nothing on stdout.
    if (m_finished) return;
    m_finished = true;
    m_status = 2;
    printError(message);
    QCoreApplication::exit(2);
}

void CliContext::fail(const QString& message)
{
    if (m_finished) return;
    m_finished = true;
    m_status = 1;
    printError(message);
    QCoreApplication::exit(1);
}

std::optional<double> CliContext::number(const QString& name, const QString& text, double min, double max)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        usage(QStringLiteral("%1 '%2' is not a number").arg(name, text));
        // The run has already ended here, so callers only need to return on nullopt.
        return std::nullopt;
    }
    if (v < min || v > max) {
        usage(QStringLiteral("%1 '%2' is outside %3..%4").arg(name, text).arg(min).arg(max));
        return std::nullopt;
    }
    return v;
}

QVariant parseJsonArgument(const QString& text, bool* ok)
{
    *ok = true;
    QJsonParseError err{};
    // Wrapping the text in brackets lets scalars parse. Text such as "1,2" becomes a two-element
    // array and is refused by the size check.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        // Not JSON: a plain word is taken as a string.
        if (text.startsWith(QLatin1Char('[')) || text.startsWith(QLatin1Char('{'))) *ok = false;
        return text;
    }
    const QJsonValue v = doc.array().at(0);
    if (v.isDouble()) {
        const QString t = text.trimmed();
        // JSON stores every number as a double, so the written form decides the type: "3" gives
        // int 3, "3.0" and "1e3" stay double, and "5000000000" becomes qlonglong.
        const bool floating =
            t.contains(QLatin1Char('.')) || t.contains(QLatin1Char('e')) || t.contains(QLatin1Char('E'));
        const double d = v.toDouble();
        // A whole number written without '.' or exponent is an integer, even
        // one too large for the store (which then refuses it).
        if (!floating && d >= -9.2e18 && d <= 9.2e18 && d == std::floor(d)) {
            const qlonglong n = qlonglong(d);
            if (n >= INT_MIN && n <= INT_MAX) return int(n);
            return n;
        }
        return d;
    }
    // Booleans, strings, null, arrays and objects go through QJsonValue's own conversion.
    return v.toVariant();
}

} // namespace tw

namespace tw {

QJsonArray requestsJson(const Platform& platform)
{
    QJsonArray out;
    // URLs appear in log order, encoded as sent.
    for (const HttpLogEntry& e : platform.http().log()) out.append(QString::fromUtf8(e.url.toEncoded()));
    return out;
}

QJsonArray alertsJson(const Platform& platform)
{
    QJsonArray out;
    for (const Alert& a : platform.alerts().shown())
        out.append(QJsonObject{
            {"title", a.title}, {"message", a.message}, {"buttons", QJsonArray::fromStringList(a.buttons)}});
    return out;
}

void insertSource(QJsonObject& out, const Platform& platform, bool answered, const QDateTime& keptFrom)
{
    if (!answered) {
        // With no answer, both keys are present and null, so the output shape stays the same.
        out.insert(QStringLiteral("source"), QJsonValue(QJsonValue::Null));
        out.insert(QStringLiteral("fetchedAt"), QJsonValue(QJsonValue::Null));
        return;
    }
    const bool kept = keptFrom.isValid();
    // A fresh answer is reported as it arrives: fetched now.
    const QDateTime at = kept ? keptFrom : platform.clock().now();
    out.insert(QStringLiteral("source"), kept ? QStringLiteral("kept") : QStringLiteral("service"));
    // The time is always written in UTC as ISO 8601.
    out.insert(QStringLiteral("fetchedAt"), at.toUTC().toString(Qt::ISODate));
}

QString firstRequest(const Platform& platform)
{
    const auto& log = platform.http().log();
    // Gives an empty string when nothing was requested.
    return log.isEmpty() ? QString() : QString::fromUtf8(log.first().url.toEncoded());
}

qint64 bytesReceived(const Platform& platform)
{
    qint64 total = 0;
    // Adds up each log entry's byte count; the result is 0 for an empty log.
    for (const HttpLogEntry& e : platform.http().log()) total += e.bytes;
    return total;
}

} // namespace tw
