// The tide feed of the observation record: the predictions and the latest
// water level of a CO-OPS station, both at once.
#include "DeviceTides.h"
#include "TidePredictions.h"
#include "TideRequests.h"
#include "buoy/BuoyNew.h"
#include "platform/AlertPresenter.h"
#include "platform/AnswerLimits.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"
#include "util/Age.h"

#include <QTimer>
#include <memory>

namespace tw {

void BuoyNew::collectTideData(const QString& station, const QString& beginDate, const QString& endDate, Completion done)
{
    fetchTides(station, beginDate, endDate, [this, done](const TideAnswer& answer) {
        applyTides(answer);
        if (done) done(true);
    });
}

void BuoyNew::fetchTides(const QString& station, const QString& beginDate, const QString& endDate,
                         std::function<void(const TideAnswer&)> ready)
{
    QObject* fetch = replaceFetchContext(m_tideFetch, this);
    if (station.isEmpty()) {
        QTimer::singleShot(0, fetch, [ready] {
            TideAnswer none;
            none.noStation = true;
            if (ready) ready(none);
        });
        return;
    }
    const Settings& settings = m_platform.settings();
    // Computed here: for a station the harmonics file lacks, no tides.
    auto computeInto = [&settings, station, beginDate, endDate, this](TideAnswer& answer) {
        const auto document = deviceTidePredictions(settings, station, beginDate, endDate);
        if (!document) return false;
        answer.document = *document;
        answer.source = QStringLiteral("device");
        answer.fetchedAt = m_platform.clock().now();
        answer.failure = FetchFailure::None;
        return true;
    };
    const QString wanted = tideSourceWanted.isEmpty() ? settings.tideSource : tideSourceWanted;
    if (wanted == QLatin1String("device")) {
        QTimer::singleShot(0, fetch, [fetch, ready, computeInto] {
            fetch->deleteLater();
            TideAnswer answer;
            if (!computeInto(answer)) answer.failure = FetchFailure::Unreadable;
            if (ready) ready(answer);
        });
        return;
    }
    const QList<QUrl> urls = tidePredictionUrls(settings, station, beginDate, endDate);

    // Both requests run at once; the outcome is the same as one after the other.
    struct Pending {
        int left = 2;
        TideAnswer answer;
        HttpResponse predictions;
        FetchFailure waterLevel = FetchFailure::None;
    };
    auto pending = std::make_shared<Pending>();
    const bool mayCompute = wanted == QLatin1String("auto");
    auto finish = [this, pending, ready, fetch, mayCompute, computeInto] {
        if (--pending->left > 0) return;
        fetch->deleteLater();
        TideAnswer& answer = pending->answer;
        const HttpResponse& raw = pending->predictions;
        const HttpResponse r = raw.orKept();
        // No whole answer, an error status or an empty body: nothing arrived.
        answer.failure = !r.ok() ? r.failure : r.body.isEmpty() ? FetchFailure::Unreadable : FetchFailure::None;
        if (answer.failure == FetchFailure::None) {
            answer.document = decodeTidePredictions(r.body);
            if (r.fromKept) {
                answer.source = QStringLiteral("kept");
                answer.fetchedAt = r.keptAt;
                answer.serviceFailure = raw.failure;
            } else {
                answer.source = QStringLiteral("service");
                answer.fetchedAt = m_platform.clock().now();
                // The water level shows the service answers; only then are
                // the predictions good enough to keep.
                answer.failure = pending->waterLevel;
                if (answer.failure == FetchFailure::None && !predictionsOf(answer.document).isEmpty())
                    m_platform.http().keep(r);
            }
        } else if (isConnectionFailure(answer.failure)) {
            answer.serviceFailure = answer.failure;
            if (mayCompute) computeInto(answer);
        }
        if (ready) ready(answer);
    };
    HttpRequest predictions{urls.at(0), {}, limits::kTidePredictions};
    predictions.keep = true;
    m_platform.http().get(predictions, fetch, [pending, finish](const HttpResponse& r) {
        pending->predictions = r;
        finish();
    });
    m_platform.http().get(HttpRequest{urls.at(1), {}, limits::kWaterLevel}, fetch,
                          [pending, finish](const HttpResponse& r) {
                              if (!r.ok())
                                  pending->waterLevel = r.failure;
                              else if (r.body.isEmpty())
                                  pending->waterLevel = FetchFailure::Unreadable;
                              finish();
                          });
}

void BuoyNew::applyTides(const TideAnswer& answer)
{
    lastTideFailure = answer.failure;
    if (answer.noStation) {
        tideDictionary.reset();
        tideSource.clear();
    } else if (answer.failure != FetchFailure::None) {
        // The record keeps the tides it had.
        m_platform.alerts().show(
            Alert{QString::fromLatin1(kTideErrorTitle), QString::fromLatin1(kTideErrorMessage), {"OK"}, 0, {}});
        return;
    } else {
        tideDictionary = answer.document;
        tideFetchedAt = answer.fetchedAt;
        tideSource = answer.source;
    }
    emit changed();
}

QString BuoyNew::tidesAgeText(const QDateTime& now) const
{
    if (tideSource == QLatin1String("device")) return QStringLiteral("tides computed on this device");
    if (tideSource == QLatin1String("kept")) return offlineText(tideFetchedAt, now);
    return agoText(QStringLiteral("tides fetched"), tideFetchedAt, now);
}

} // namespace tw
