#include "BuoyNew.h"

#include "platform/AlertPresenter.h"
#include "platform/AnswerLimits.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "LightstationParser.h"
#include "StandardMetParser.h"
#include "tides/TidePredictions.h"
#include "forecast/PointForecastParser.h"

#include <QTimeZone>
#include <QTimer>
#include <QUrlQuery>
#include <charconv>
#include <memory>

namespace tw {

BuoyNew::BuoyNew(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

void BuoyNew::cancel()
{
    delete m_tideFetch;
    delete m_observationFetch;
    delete m_lightstationFetch;
}

void BuoyNew::collectTideData(const QString& station, const QString& beginDate, const QString& endDate,
                              Completion done)
{
    QObject* fetch = replaceFetchContext(m_tideFetch, this);
    m_tideRequests.clear();
    lastTideFailure = FetchFailure::None;
    if (station.isEmpty()) {
        tideDictionary.reset();
        emit changed();
        QTimer::singleShot(0, this, [done] {
            if (done) done(true);
        });
        return;
    }

    const QList<QUrl> urls = tidePredictionUrls(m_platform.settings(), station, beginDate, endDate);
    m_tideRequests = urls;

    // Both requests run at once; the outcome is the same as one after the other.
    struct Pending {
        int left = 2;
        HttpResponse predictions;
        FetchFailure failure = FetchFailure::None;
    };
    auto pending = std::make_shared<Pending>();
    auto finish = [this, pending, done, fetch] {
        if (--pending->left > 0) return;
        fetch->deleteLater();
        lastTideFailure = pending->failure;
        if (pending->failure != FetchFailure::None) {
            m_platform.alerts().show(
                Alert{QString::fromLatin1(kTideErrorTitle), QString::fromLatin1(kTideErrorMessage), {"OK"}, 0, {}});
        } else {
            tideDictionary = decodeTidePredictions(pending->predictions.body);
            emit changed();
        }
        if (done) done(true);
    };
    // No whole answer, an error status or an empty body: nothing arrived.
    auto note = [pending](const HttpResponse& r) {
        if (pending->failure != FetchFailure::None) return;
        if (!r.ok()) pending->failure = r.failure;
        else if (r.body.isEmpty()) pending->failure = FetchFailure::Unreadable;
    };
    m_platform.http().get(HttpRequest{urls.at(0), {}, limits::kTidePredictions}, fetch,
                          [pending, finish, note](const HttpResponse& r) {
                              pending->predictions = r;
                              note(r);
                              finish();
                          });
    m_platform.http().get(HttpRequest{urls.at(1), {}, limits::kWaterLevel}, fetch,
                          [pending, finish, note](const HttpResponse& r) {
                              note(r);
                              finish();
                          });
}

} // namespace tw

namespace tw {

namespace {
// The head of a standard meteorological file asked for first: a dozen report
// lines are about 1.2 KB, so 4 KiB holds them with room for long headers.
constexpr qint64 kFirstRange = 4096;
constexpr qint64 kLargestRange = 256 * 1024;
constexpr qint64 kMostBytes = 2 * 1024 * 1024;
// A head cut inside its last line still holds twelve whole reports.
constexpr int kReportsWanted = kHistoryReports + 1;
} // namespace

void BuoyNew::collectWaterTemp(const QString& station, Completion done)
{
    if (year.isEmpty()) year = m_platform.clock().now().toLocalTime().toString(QStringLiteral("yyyy"));
    QObject* fetch = replaceFetchContext(m_observationFetch, this);
    const QUrl url = serviceUrl(m_platform.settings().ndbcHost,
                                QStringLiteral("/data/realtime2/%1.txt").arg(pathSegment(station)));
    m_observationRequest = url;
    m_observationBytes = 0;
    lastObservationFailure = FetchFailure::None;
    fetchObservationRange(url, fetch, {}, kFirstRange, std::move(done));
}

void BuoyNew::fetchObservationRange(const QUrl& url, QObject* fetch, QByteArray text, qint64 step, Completion done)
{
    const qint64 first = text.size();
    // The cap holds for the whole file too: a server that ignores the range
    // cannot make this read more.
    HttpRequest request{url, QPair<qint64, qint64>{first, first + step - 1}, limits::kStandardMet};
    m_platform.http().get(request, fetch, [=, this](const HttpResponse& r) mutable {
        m_observationBytes += r.body.size();
        // A range past the end of a file we hold the start of is the end.
        if (r.failure == FetchFailure::HttpStatus && r.status == 416 && !text.isEmpty())
            return finishObservation(text, done);
        if (!r.ok() || (r.status != 200 && r.status != 206)) {
            lastObservationFailure = r.ok() ? FetchFailure::HttpStatus : r.failure;
            return finishObservation({}, done);
        }
        bool complete = true;
        if (r.status == 206) {
            text += r.body;
            complete = r.totalSize >= 0 ? text.size() >= r.totalSize : r.body.size() < step;
        } else {
            text = r.body; // the server sent the whole file
        }
        const bool enough = standardMetReports(text, kReportsWanted, complete).size() >= kReportsWanted;
        if (complete || enough || text.size() >= kMostBytes || r.body.isEmpty())
            return finishObservation(text, done);
        fetchObservationRange(url, fetch, text, std::min(step * 2, kLargestRange), done);
    });
}

void BuoyNew::finishObservation(const QByteArray& text, Completion done)
{
    if (m_observationFetch) m_observationFetch->deleteLater();
    // Text that is not ASCII cannot be decoded: no reports.
    const auto parsed = isSevenBitAscii(text) ? parseStandardMet(text) : std::nullopt;
    if (!parsed) {
        if (lastObservationFailure == FetchFailure::None) lastObservationFailure = FetchFailure::Unreadable;
        if (done) done(false);
        return;
    }
    lastObservationFailure = FetchFailure::None;
    const StandardMetObservation& o = *parsed;
    year = o.year;
    month = o.month;
    day = o.day;
    hour = o.hour;
    minute = o.minute;
    dateFromWater = o.dateFromWater;
    waveHeightHistoryArray.clear();
    for (const WaveHistoryEntry& e : o.history)
        waveHeightHistoryArray.append(QVariantMap{{QStringLiteral("date"), e.date},
                                                  {QStringLiteral("sigWvHt"), e.sigWvHt},
                                                  {QStringLiteral("sigWvDir"), e.sigWvDir},
                                                  {QStringLiteral("sigWvPer"), e.sigWvPer}});
    swellMax = o.swellMax;
    windMax = o.windMax;
    airTemp = o.airTemp;
    pressure = o.pressure;
    windSpeedString = o.windSpeedString;
    windgust = o.windgust;
    waterTemp = o.waterTemp;
    windDirection = o.windDirection;
    sigWvHtNow = o.sigWvHtNow;
    sigWvPer = o.sigWvPer;
    sigWvDir = o.sigWvDir;
    emit changed();
    if (done) done(true);
}

} // namespace tw

namespace tw {

void BuoyNew::collectLightHouseInfo(Completion done)
{
    QObject* fetch = replaceFetchContext(m_lightstationFetch, this);
    const QUrl url = serviceUrl(m_platform.settings().lightstationHost,
                                QStringLiteral("/marine/weatherConditions-lightstation_e.html"),
                                QStringLiteral("mapID=02&siteID=16200"));
    m_lightstationRequest = url;
    m_platform.http().get(HttpRequest{url, {}, limits::kLightstations}, fetch, [this, fetch, done](const HttpResponse& r) {
        fetch->deleteLater();
        const bool readable = r.ok() && !r.body.isEmpty() && isSevenBitAscii(r.body);
        const auto reports = readable ? parseLightstations(r.body) : std::nullopt;
        if (reports) {
            lightHouseNumberArray = reports->count;
            lightHouseTitleArray = reports->titles;
            lightHouseDataArray = reports->bulletins;
            emit changed();
        }
        lastLightstationFailure = reports ? FetchFailure::None : r.ok() ? FetchFailure::Unreadable : r.failure;
        if (done) done(true);
    });
}

} // namespace tw
