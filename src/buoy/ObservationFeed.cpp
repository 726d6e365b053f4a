// The standard meteorological feed of the observation record: the newest
// reports of an NDBC station, read from the head of its file.
#include "BuoyObservations.h"
#include "StandardMetParser.h"
#include "platform/AnswerLimits.h"
#include "platform/FeedState.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "util/Text.h"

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

void BuoyObservations::fetchObservations(const QString& station, Completion done)
{
    if (year.isEmpty()) year = m_platform.clock().now().toLocalTime().toString(QStringLiteral("yyyy"));
    QObject* fetch = replaceFetchContext(m_observationFetch, this);
    const QUrl url =
        serviceUrl(m_platform.settings().ndbcHost, QStringLiteral("/data/realtime2/%1.txt").arg(pathSegment(station)));
    lastObservationFailure = FetchFailure::None;
    m_observationPieces.clear();
    fetchObservationRange(url, fetch, {}, kFirstRange, std::move(done));
}

void BuoyObservations::fetchObservationRange(const QUrl& url, QObject* fetch, QByteArray text, qint64 step,
                                             Completion done)
{
    const qint64 first = text.size();
    // The cap holds for the whole file too: a server that ignores the range
    // cannot make this read more.
    HttpRequest request{url, QPair<qint64, qint64>{first, first + step - 1}, limits::kStandardMet};
    request.keep = true;
    m_platform.http().get(request, fetch, [=, this](const HttpResponse& answer) mutable {
        // Out of the service's reach, the piece kept from the last good read.
        // The pieces are accepted together once the whole read is done.
        FeedState read;
        const HttpResponse r = read.take(answer);
        // A range past the end of a file we hold the start of is the end.
        if (r.failure == FetchFailure::HttpStatus && r.status == 416 && !text.isEmpty())
            return finishObservation(text, done);
        if (!r.ok() || (r.status != 200 && r.status != 206)) {
            lastObservationFailure = r.ok() ? FetchFailure::HttpStatus : r.failure;
            return finishObservation({}, done);
        }
        m_observationPieces.append(r);
        bool complete = true;
        if (r.status == 206) {
            text += r.body;
            complete = r.totalSize >= 0 ? text.size() >= r.totalSize : r.body.size() < step;
        } else {
            text = r.body; // the server sent the whole file
        }
        const bool enough = standardMetReports(text, kReportsWanted, complete).size() >= kReportsWanted;
        if (complete || enough || text.size() >= kMostBytes || r.body.isEmpty()) return finishObservation(text, done);
        fetchObservationRange(url, fetch, text, std::min(step * 2, kLargestRange), done);
    });
}

void BuoyObservations::finishObservation(const QByteArray& text, Completion done)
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
    observationKeptFrom = {};
    for (const HttpResponse& piece : std::as_const(m_observationPieces)) {
        FeedState accepted;
        accepted.accept(m_platform.http(), piece);
        if (accepted.fromKept() && (!observationKeptFrom.isValid() || accepted.keptFrom < observationKeptFrom))
            observationKeptFrom = accepted.keptFrom;
    }
    m_observationPieces.clear();
    applyObservation(*parsed);
    emit changed();
    if (done) done(true);
}

void BuoyObservations::applyObservation(const StandardMetObservation& o)
{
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
    windGust = o.windGust;
    waterTemp = o.waterTemp;
    windDirection = o.windDirection;
    sigWvHtNow = o.sigWvHtNow;
    sigWvPer = o.sigWvPer;
    sigWvDir = o.sigWvDir;
}

} // namespace tw
