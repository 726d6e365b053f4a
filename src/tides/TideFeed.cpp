// The tide feed of the observation record: the predictions and the latest
// water level of a CO-OPS station, both at once.
#include "TidePredictions.h"
#include "TideRequests.h"
#include "buoy/BuoyNew.h"
#include "platform/AlertPresenter.h"
#include "platform/AnswerLimits.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"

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
    const QList<QUrl> urls = tidePredictionUrls(m_platform.settings(), station, beginDate, endDate);

    // Both requests run at once; the outcome is the same as one after the other.
    struct Pending {
        int left = 2;
        TideAnswer answer;
    };
    auto pending = std::make_shared<Pending>();
    auto finish = [pending, ready, fetch] {
        if (--pending->left > 0) return;
        fetch->deleteLater();
        if (ready) ready(pending->answer);
    };
    // No whole answer, an error status or an empty body: nothing arrived.
    auto note = [pending](const HttpResponse& r) {
        if (pending->answer.failure != FetchFailure::None) return;
        if (!r.ok())
            pending->answer.failure = r.failure;
        else if (r.body.isEmpty())
            pending->answer.failure = FetchFailure::Unreadable;
    };
    m_platform.http().get(HttpRequest{urls.at(0), {}, limits::kTidePredictions}, fetch,
                          [pending, finish, note](const HttpResponse& r) {
                              note(r);
                              if (r.ok()) pending->answer.document = decodeTidePredictions(r.body);
                              finish();
                          });
    m_platform.http().get(HttpRequest{urls.at(1), {}, limits::kWaterLevel}, fetch,
                          [finish, note](const HttpResponse& r) {
                              note(r);
                              finish();
                          });
}

void BuoyNew::applyTides(const TideAnswer& answer)
{
    lastTideFailure = answer.failure;
    if (answer.noStation) {
        tideDictionary.reset();
    } else if (answer.failure != FetchFailure::None) {
        // The record keeps the tides it had.
        m_platform.alerts().show(
            Alert{QString::fromLatin1(kTideErrorTitle), QString::fromLatin1(kTideErrorMessage), {"OK"}, 0, {}});
        return;
    } else {
        tideDictionary = answer.document;
        tideFetchedAt = m_platform.clock().now();
    }
    emit changed();
}

} // namespace tw
