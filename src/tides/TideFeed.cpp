// The tide feed: the hourly predictions, the highs and lows and the latest
// water level of a CO-OPS station, all at once (or, for comparison, the
// predictions first).
#include "DeviceTides.h"
#include "TidePredictions.h"
#include "TideRecord.h"
#include "TideRequests.h"
#include "platform/AlertPresenter.h"
#include "platform/AnswerLimits.h"
#include "platform/FeedState.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/ServiceBases.h"
#include "platform/Settings.h"

#include <QTimer>
#include <algorithm>
#include <memory>

namespace tw {

void TideRecord::collect(const QString& number, const QString& beginDate, const QString& endDate, Completion done)
{
    fetch(number, beginDate, endDate, [this, done](const Answer& answer) {
        apply(answer);
        if (!done) return;
        if (!m_lateEvents) return done(true);
        // A caller of the whole waits for the highs and lows as well.
        auto waiting = std::make_shared<QMetaObject::Connection>();
        *waiting = connect(this, &TideRecord::eventsArrived, this, [waiting, done] {
            disconnect(*waiting);
            done(true);
        });
    });
}

void TideRecord::fetch(const QString& number, const QString& beginDate, const QString& endDate,
                       std::function<void(const Answer&)> ready)
{
    QObject* running = replaceFetchContext(m_fetch, this);
    if (number.isEmpty()) {
        QTimer::singleShot(0, running, [ready] {
            Answer none;
            none.noStation = true;
            if (ready) ready(none);
        });
        return;
    }
    const Settings& settings = m_platform.settings();
    // Computed here: for a station the harmonics file lacks, no tides.
    auto computeEvents = [&settings, number, beginDate, endDate] {
        return deviceTideEvents(settings, number, beginDate, endDate);
    };
    auto computeInto = [&settings, number, beginDate, endDate, computeEvents, this](Answer& answer) {
        const auto computed = deviceTidePredictions(settings, number, beginDate, endDate);
        if (!computed) return false;
        answer.document = *computed;
        answer.source = QStringLiteral("device");
        answer.fetchedAt = m_platform.clock().now();
        answer.failure = FetchFailure::None;
        if (m_wantsEvents) answer.events = computeEvents();
        answer.eventsSource = answer.events ? QStringLiteral("device") : QString();
        return true;
    };
    const QString wanted = sourceWanted.isEmpty() ? settings.tideSource : sourceWanted;
    if (wanted == QLatin1String("device")) {
        QTimer::singleShot(0, running, [running, ready, computeInto] {
            running->deleteLater();
            Answer answer;
            if (!computeInto(answer)) answer.failure = FetchFailure::Unreadable;
            if (ready) ready(answer);
        });
        return;
    }
    const int places = int(settings.tidesBases.size());
    auto urlsAt = [&settings, number, beginDate, endDate](int base) {
        return tidePredictionUrls(settings, number, beginDate, endDate, base);
    };

    // The requests run at once; the outcome is the same as one after the
    // other. The answer waits for the predictions and the water level only:
    // the highs and lows follow when they come.
    struct Pending {
        int left = 2;
        Answer answer;
        HttpResponse predictions;
        HttpResponse events;
        bool eventsIn = false;
        FetchFailure waterLevel = FetchFailure::None;
        bool accepted = false;            // the predictions were kept: so are their highs and lows
        std::shared_ptr<LateEvents> late; // the answer went without them
    };
    auto pending = std::make_shared<Pending>();
    const bool withEvents = m_wantsEvents;
    const bool mayCompute = wanted == QLatin1String("auto");
    auto finish = [this, pending, ready, running, withEvents, mayCompute, computeInto, computeEvents] {
        if (--pending->left > 0) return;
        Answer& answer = pending->answer;
        const HttpResponse& raw = pending->predictions;
        FeedState read;
        const HttpResponse r = read.take(raw);
        // No whole answer, an error status or an empty body: nothing arrived.
        answer.failure = read.failure != FetchFailure::None ? read.failure
                         : r.body.isEmpty()                 ? FetchFailure::Unreadable
                                                            : FetchFailure::None;
        if (answer.failure == FetchFailure::None) {
            answer.document = decodeTidePredictions(r.body);
            bool accepted = false;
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
                if (answer.failure == FetchFailure::None && !predictionsOf(answer.document).isEmpty()) {
                    read.accept(m_platform.http(), r);
                    accepted = true;
                }
                // The service's own error document (sent with status 200) is
                // its failure: the kept tides, else the device's, stand in.
                else if (mayCompute && answer.failure == FetchFailure::None &&
                         answer.document.contains(QLatin1String("error")))
                    standInForServiceError(r, answer, computeInto);
            }
            if (withEvents && answer.failure == FetchFailure::None && answer.source != QLatin1String("device")) {
                if (pending->eventsIn) {
                    takeEvents(pending->events, accepted, mayCompute, answer, computeEvents);
                } else {
                    pending->accepted = accepted;
                    pending->late = answer.lateEvents = std::make_shared<LateEvents>();
                }
            }
        } else if (isConnectionFailure(answer.failure)) {
            answer.serviceFailure = answer.failure;
            if (mayCompute) computeInto(answer);
        }
        // Done, unless the highs and lows are still wanted (an events request
        // not wanted any more goes with its context).
        if (!pending->late) running->deleteLater();
        if (ready) ready(answer);
    };
    auto eventsCame = [this, pending, running, mayCompute, computeEvents](const HttpResponse& r) {
        pending->events = r;
        pending->eventsIn = true;
        const std::shared_ptr<LateEvents> late = pending->late;
        if (!late) return; // the answer is still to go, and takes them
        Answer taken;
        takeEvents(r, pending->accepted, mayCompute, taken, computeEvents);
        late->arrived = true;
        late->events = taken.events;
        late->source = taken.eventsSource;
        running->deleteLater();
        lateEventsCame(late);
    };
    auto askEvents = [this, urlsAt, places, running, eventsCame] {
        getFromPlaces(
            m_platform.http(), m_platform.bases(), QString::fromLatin1(kTideService), places,
            [urlsAt](int base) {
                HttpRequest events{urlsAt(base).at(2), {}, limits::kTidePredictions};
                events.keep = true;
                if (base != 0) events.keepAs = HttpClient::keepKey(HttpRequest{urlsAt(0).at(2)});
                return events;
            },
            running, eventsCame);
    };
    auto askWaterLevel = [this, urlsAt, places, running, pending, finish] {
        getFromPlaces(
            m_platform.http(), m_platform.bases(), QString::fromLatin1(kTideService), places,
            [urlsAt](int base) {
                return HttpRequest{urlsAt(base).at(1), {}, limits::kWaterLevel};
            },
            running,
            [pending, finish](const HttpResponse& r) {
                if (!r.ok())
                    pending->waterLevel = r.failure;
                else if (r.body.isEmpty())
                    pending->waterLevel = FetchFailure::Unreadable;
                finish();
            });
    };
    const bool together = m_concurrentRequests;
    getFromPlaces(
        m_platform.http(), m_platform.bases(), QString::fromLatin1(kTideService), places,
        [urlsAt](int base) {
            HttpRequest predictions{urlsAt(base).at(0), {}, limits::kTidePredictions};
            predictions.keep = true;
            // Kept under the first place's address too: offline, the kept
            // tides are found whichever place answered.
            if (base != 0) predictions.keepAs = HttpClient::keepKey(HttpRequest{urlsAt(0).at(0)});
            return predictions;
        },
        running,
        [pending, finish, together, withEvents, askWaterLevel, askEvents](const HttpResponse& r) {
            pending->predictions = r;
            if (!together) {
                askWaterLevel();
                if (withEvents) askEvents();
            }
            finish();
        });
    if (together) {
        askWaterLevel();
        if (withEvents) askEvents();
    }
}

void TideRecord::takeEvents(const HttpResponse& raw, bool keep, bool mayCompute, Answer& answer,
                            const std::function<std::optional<QJsonObject>()>& compute)
{
    auto hasEvents = [](const QJsonObject& document) {
        const QList<TidePrediction> events = predictionsOf(document);
        return !events.isEmpty() && std::all_of(events.cbegin(), events.cend(), [](const TidePrediction& e) {
            return e.type == QLatin1String("H") || e.type == QLatin1String("L");
        });
    };
    FeedState read;
    const HttpResponse r = read.take(raw);
    if (read.failure == FetchFailure::None && !r.body.isEmpty()) {
        const QJsonObject document = decodeTidePredictions(r.body);
        if (hasEvents(document)) {
            answer.events = document;
            answer.eventsSource = r.fromKept ? QStringLiteral("kept") : QStringLiteral("service");
            if (!r.fromKept && keep) read.accept(m_platform.http(), r);
            return;
        }
    }
    // The service's error document, or no answer: the kept highs and lows,
    // else this device's.
    if (const std::optional<KeptAnswer> kept = m_platform.http().keptAnswerOf(raw)) {
        const QJsonObject document = decodeTidePredictions(kept->body);
        if (hasEvents(document)) {
            answer.events = document;
            answer.eventsSource = QStringLiteral("kept");
            return;
        }
    }
    if (!mayCompute) return;
    answer.events = compute();
    if (answer.events) answer.eventsSource = QStringLiteral("device");
}

void TideRecord::standInForServiceError(const HttpResponse& r, Answer& answer,
                                        const std::function<bool(Answer&)>& computeInto)
{
    if (const std::optional<KeptAnswer> kept = m_platform.http().keptAnswerOf(r)) {
        const QJsonObject document = decodeTidePredictions(kept->body);
        if (!predictionsOf(document).isEmpty()) {
            answer.document = document;
            answer.source = QStringLiteral("kept");
            answer.fetchedAt = kept->fetchedAt;
            answer.serviceFailure = FetchFailure::Unreadable;
            return;
        }
    }
    Answer computed = answer;
    if (computeInto(computed)) {
        computed.serviceFailure = FetchFailure::Unreadable;
        answer = computed;
    }
}

void TideRecord::lateEventsCame(const std::shared_ptr<LateEvents>& late)
{
    if (!late || late != m_lateEvents) return;
    m_lateEvents.reset();
    events = late->events;
    eventsSource = late->source;
    emit eventsArrived();
    emit changed();
}

void TideRecord::apply(const Answer& answer)
{
    lastFailure = answer.failure;
    if (answer.noStation) {
        document.reset();
        source.clear();
        events.reset();
        eventsSource.clear();
        m_lateEvents.reset();
    } else if (answer.failure != FetchFailure::None) {
        // The record keeps the tides it had.
        m_platform.alerts().show(
            Alert{QString::fromLatin1(kTideErrorTitle), QString::fromLatin1(kTideErrorMessage), {"OK"}, 0, {}});
        return;
    } else {
        document = answer.document;
        fetchedAt = answer.fetchedAt;
        source = answer.source;
        events = answer.events;
        eventsSource = answer.eventsSource;
        m_lateEvents = answer.lateEvents;
        // Highs and lows that came while the answer waited to be applied.
        if (m_lateEvents && m_lateEvents->arrived) {
            events = m_lateEvents->events;
            eventsSource = m_lateEvents->source;
            m_lateEvents.reset();
        }
    }
    emit changed();
}

} // namespace tw
