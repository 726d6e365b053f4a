#pragma once

#include "platform/FetchFailure.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

namespace tw {

class Platform;
struct HttpResponse;

// The tide predictions of one tide station: the service's document as
// received (or kept, or computed on this device), where it came from and
// when. The observation record holds one, and so does the forecast screen.
class TideRecord : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(bool success)>;

    explicit TideRecord(Platform& platform, QObject* parent = nullptr);

    // The CO-OPS station the predictions are of; null while none is known.
    QString station;
    // The tide service's predictions document, whole; none without a station.
    std::optional<QJsonObject> document;
    QDateTime fetchedAt; // when the service's answer arrived, or the tides were computed (UTC)
    // Where the tides shown came from: "service", "kept" (the last good
    // answer, the service being out of reach) or "device" (computed here).
    QString source;
    // The highs and lows of the same days in the service's high/low shape
    // (received, kept or computed here, as eventsSource says); none when
    // neither the service nor this device has them.
    std::optional<QJsonObject> events;
    QString eventsSource;
    // The station's name as the station list gives it, and how far it is
    // from the point the tides were asked for (nautical miles; negative when
    // not known). Set by whoever looked the station up.
    QString stationName;
    double distanceNm = -1;
    // Overrides the tideSource setting for this record ("auto", "service",
    // "device"); empty: the setting.
    QString sourceWanted;
    // Why the last fetch failed (None after a success).
    FetchFailure lastFailure = FetchFailure::None;

    // What the screens say of the tides shown: "tides fetched 5 min ago",
    // the offline mark over kept tides, or "tides computed on this device".
    [[nodiscard]] QString ageText(const QDateTime& now) const;

    // Now on the station's clock, which the predictions' times are on: in
    // its time zone where the harmonics file knows the station, else in the
    // device's offset.
    [[nodiscard]] QDateTime stationNow() const;
    // The zones in force at the station over days `first` to `last` of its
    // clock: "EST", or "EDT, then EST" across the end of daylight time;
    // empty where the station's zone is not known.
    [[nodiscard]] QString stationZones(const QDate& first, const QDate& last) const;
    // "Times are EST at the station" (today's, or those of days `first` to
    // `last`): what the events' times are on.
    [[nodiscard]] QString stationTimeText() const;
    [[nodiscard]] QString stationTimeText(const QDate& first, const QDate& last) const;
    // A day's highs and lows ("yyyy-MM-dd" on the station's clock) as
    // tideEventRows; on a day the zone changes each time says its zone.
    [[nodiscard]] QVariantList eventRowsOfDay(const QString& day) const;
    [[nodiscard]] QVariantList todaysEventRows() const;
    // "Next high 3:42 PM EDT, 4.6 ft" from the events ("3:42 PM station
    // time" where the station's zone is not known); empty without one.
    [[nodiscard]] QString nextTideText() const;

    // Fetches the hourly predictions of station `number` between two
    // "yyyyMMdd" dates, the highs and lows of the same days, and the latest
    // water level to see that the service answers, all at once. Out of the service's reach, the last good answer of the
    // same window stands in, else tides computed on this device (the tideSource setting can also ask for the device
    // always, or never). The completion always gets true, once, later, with the highs and lows in. A transport
    // failure of either request raises "Tide Error" and keeps the previous tides. A fetch started while another runs
    // cancels the older one.
    void collect(const QString& number, const QString& beginDate, const QString& endDate, Completion done);

    // The highs and lows of an answer handed over before they arrived.
    struct LateEvents {
        bool arrived = false;
        std::optional<QJsonObject> events;
        QString source;
    };

    // The two halves of collect, for a caller that holds the answer until it
    // knows whether to show it: fetching touches nothing and ends with
    // `ready` (unless a newer fetch or cancel() came first); applying takes
    // the predictions, or raises "Tide Error" and keeps the old ones.
    struct Answer {
        FetchFailure failure = FetchFailure::None;
        QJsonObject document; // the predictions document as received
        bool noStation = false;
        QString source;      // as the record's source
        QDateTime fetchedAt; // as the record's fetchedAt
        // The service could not be reached (the document, if any, is kept
        // or computed).
        FetchFailure serviceFailure = FetchFailure::None;
        std::optional<QJsonObject> events; // as the record's events
        QString eventsSource;
        // Set when the highs and lows were still on their way: the answer
        // does not wait for them. Once applied, the record takes them when
        // they come and says so (eventsArrived).
        std::shared_ptr<LateEvents> lateEvents;
    };
    void fetch(const QString& number, const QString& beginDate, const QString& endDate,
               std::function<void(const Answer&)> ready);
    void apply(const Answer& answer);

    // Drops the running fetch: its answer touches nothing and its
    // completion never runs; highs and lows still to come of the tides
    // applied are dropped too.
    void cancel();
    // The highs and lows of the tides shown are still on their way.
    [[nodiscard]] bool eventsPending() const { return m_lateEvents != nullptr; }

    // Off: the water level is asked only once the predictions have arrived
    // (the serial way the screens offer for comparison). On by default.
    void setConcurrentRequests(bool on) { m_concurrentRequests = on; }
    // On: the highs and lows are asked with the hourly predictions (the
    // forecast's tides page lists them). Off by default: a chart that shows
    // none asks none.
    void setWantsEvents(bool on) { m_wantsEvents = on; }

signals:
    void changed();
    // The highs and lows of the tides shown came after them (or could not
    // be had: then `events` stays empty).
    void eventsArrived();

private:
    // The kept tides, else the device's, in place of the service's error
    // document; the error stays when neither is there.
    void standInForServiceError(const HttpResponse& r, Answer& answer, const std::function<bool(Answer&)>& computeInto);
    // The highs and lows that go with the hourly answer: the service's (or
    // its kept ones) where the hourly came from the service, else computed
    // here when that is allowed.
    void takeEvents(const HttpResponse& raw, bool keep, bool mayCompute, Answer& answer,
                    const std::function<std::optional<QJsonObject>()>& compute);
    // Late highs and lows: the record takes them when they are those of the
    // tides it shows.
    void lateEventsCame(const std::shared_ptr<LateEvents>& late);

    Platform& m_platform;
    QPointer<QObject> m_fetch;
    std::shared_ptr<LateEvents> m_lateEvents; // of the tides applied, while they are on their way
    bool m_concurrentRequests = true;
    bool m_wantsEvents = false;
    // The station's time zone, where the harmonics file knows the station.
    [[nodiscard]] std::optional<QTimeZone> stationZone() const;
    // The station's time zone, looked up once per station: the title block
    // asks for the next tide whenever the screen changes.
    mutable QString m_zoneStation;
    mutable std::optional<QString> m_zone;
};

inline constexpr char kTideErrorTitle[] = "Tide Error";
inline constexpr char kTideErrorMessage[] =
    "This station is having trouble reporting tides right now. Please try again later";

} // namespace tw
