/*
 * Fetches a wave-model bulletin for a station and keeps its dated lines. collectDataFromNOAA asks
 * the first URL template for the newest published cycle. If that fails, or the kept data's first
 * date is too old, it asks the second template for the cycle before, whose bulletin replaces the
 * data. adopt stores the year, month and run day that fromUTCtoLocal later uses to date a line,
 * and toJson writes these fields back out.
 */
#include "Buoy.h"

#include "platform/AnswerLimits.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "util/Json.h"

#include <QJsonArray>

#include <QTimeZone>

namespace tw {

Buoy::Buoy(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

QList<QUrl> Buoy::sourceUrls(const QString& firstTemplate, const QString& secondTemplate, const QString& station,
                             const QDateTime& now)
{
    // GFS cycles start at 00, 06, 12 and 18 UTC.
    const qint64 cycleSeconds = 6 * 3600;
    // Moving now back by the publication delay first means a cycle counts as newest only once that
    // many hours have passed since it began.
    const qint64 published = now.toSecsSinceEpoch() - qint64(kPublicationDelayHours) * 3600;
    // The double modulo keeps the remainder non-negative before the epoch. Worked: a published
    // time of 14:30 UTC is 2.5 h past 12:00, so newest is the 12 cycle and the second URL gets 06.
    const qint64 newest = published - (((published % cycleSeconds) + cycleSeconds) % cycleSeconds);
    auto fill = [&](const QString& tmpl, qint64 cycleStart) {
        const QDateTime c = QDateTime::fromSecsSinceEpoch(cycleStart, QTimeZone::utc());
        QString url = tmpl;
        url.replace(QLatin1String("{station}"), pathSegment(station));
        url.replace(QLatin1String("{date}"), c.toString(QStringLiteral("yyyyMMdd")));
        url.replace(QLatin1String("{cycle}"), c.toString(QStringLiteral("HH")));
        // A malformed result gives an invalid URL, which readSource reports as no bulletin without
        // making a request.
        return QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode);
    };
    return {fill(firstTemplate, newest), fill(secondTemplate, newest - cycleSeconds)};
}

QDateTime Buoy::fromUTCtoLocal(const QString& day, const QString& hour) const
{
    return waveLineInstant(day, hour, month, year, UTCRuNDay);
}

void Buoy::adopt(const WaveBulletin& bulletin)
{
    year = bulletin.year;
    month = bulletin.month;
    UTCRuNDay = bulletin.runDay;
    data.append(datedWaveEntries(bulletin));
}

QJsonObject Buoy::toJson() const
{
    QJsonArray lines;
    for (const WaveForecastEntry& e : data)
        lines.append(QJsonObject{{"day", e.day}, {"hour", e.hour}, {"date", instantJson(e.date)}});
    return QJsonObject{{"number", number}, {"year", year}, {"month", month}, {"UTCRuNDay", UTCRuNDay}, {"data", lines}};
}

void Buoy::collectDataFromNOAA(const QString& station, Completion done)
{
    // Each call starts a new fetch context, and the requests below are tied to it through run.
    replaceFetchContext(m_fetch, this);
    m_source = Source::None;
    const Settings& s = m_platform.settings();
    const QList<QUrl> urls = sourceUrls(s.waveModelFirstUrl, s.waveModelSecondUrl, station, m_platform.clock().now());
    QPointer<QObject> run = m_fetch;

    auto readSource = [this, run](const QUrl& url, int lastLine,
                                  std::function<void(std::optional<WaveBulletin>)> next) {
        if (!url.isValid()) {
            QMetaObject::invokeMethod(
                this, [next] { next(std::nullopt); }, Qt::QueuedConnection);
            return;
        }
        m_platform.http().get(HttpRequest{url, {}, limits::kWaveBulletin}, run,
                              [this, lastLine, next](const HttpResponse& r) {
                                  if (!r.ok() || r.body.isEmpty()) {
                                      // An empty body from a successful reply counts as
                                      // unreadable; otherwise the reply's own failure is kept.
                                      lastFailure = r.ok() ? FetchFailure::Unreadable : r.failure;
                                      return next(std::nullopt);
                                  }
                                  auto bulletin = parseWaveBulletin(r.body, lastLine);
                                  lastFailure = bulletin ? FetchFailure::None : FetchFailure::Unreadable;
                                  next(std::move(bulletin));
                              });
    };

    readSource(urls.at(0), kFirstSourceLastLine, [=, this](std::optional<WaveBulletin> first) {
        bool stale = false;
        if (first) {
            adopt(*first);
            const QDateTime limit = m_platform.clock().now().addSecs(-kFreshnessSeconds);
            // Data with no lines, or whose first date is older than kFreshnessSeconds, is stale,
            // and the second source is still tried.
            stale = data.isEmpty() || data.first().date < limit;
            if (!stale) {
                m_source = Source::First;
                if (done) done(true);
                return;
            }
        }
        readSource(urls.at(1), kSecondSourceLastLine, [=, this](std::optional<WaveBulletin> second) {
            if (second) {
                // The second bulletin replaces everything, including a stale first one adopted
                // just before.
                data.clear();
                adopt(*second);
                m_source = Source::Second;
                if (done) done(true);
                return;
            }
            if (first) {
                // Only the stale forecast: say so, and keep it.
                m_source = Source::First;
                // done is not called on this path; only the delegate hears of it.
                if (delegate) delegate->noForecastAvailable();
                return;
            }
            if (done) done(false);
        });
    });
}

} // namespace tw
