// The tide feed of the observation record: the predictions and the latest
// water level of a CO-OPS station, both at once.
#include "TidePredictions.h"
#include "TideRequests.h"
#include "buoy/BuoyNew.h"
#include "platform/AlertPresenter.h"
#include "platform/AnswerLimits.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"

#include <QTimer>
#include <memory>

namespace tw {

void BuoyNew::collectTideData(const QString& station, const QString& beginDate, const QString& endDate, Completion done)
{
    QObject* fetch = replaceFetchContext(m_tideFetch, this);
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
        if (!r.ok())
            pending->failure = r.failure;
        else if (r.body.isEmpty())
            pending->failure = FetchFailure::Unreadable;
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
