#pragma once

#include "BuoyConversions.h"
#include "LightstationParser.h"
#include "platform/FetchFailure.h"
#include "platform/HttpClient.h"
#include "tides/TideRecord.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

namespace tw {

class Platform;
struct StandardMetObservation;

// One observation station as shown: identity, the newest observation texts,
// the wave-height history, the tide predictions of a linked tide station and
// the lightstation reports.
// Every field starts empty; values received are kept as text.
class BuoyObservations : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(bool success)>;

    explicit BuoyObservations(Platform& platform, QObject* parent = nullptr);

    // Identity.
    QString number;
    QString name;
    QString dataType;

    // Newest observation, display texts in the feed's units.
    QString windDirection;
    QString windSpeedString;
    QString windGust;
    QString sigWvHtNow;
    QString sigWvPer;
    QString sigWvDir;
    QString pressure;
    QString airTemp;
    QString waterTemp;

    // Whether a report was ever read into the record: until then every
    // observation text is null, and none of them is a reading.
    [[nodiscard]] bool holdsReport() const
    {
        for (const QString* t : {&windDirection, &windSpeedString, &windGust, &sigWvHtNow, &sigWvPer, &sigWvDir,
                                 &pressure, &airTemp, &waterTemp})
            if (!t->isNull()) return true;
        return false;
    }

    // Time of the newest report.
    QString year;
    QString month;
    QString day;
    QString hour;
    QString minute;
    QDateTime dateFromWater;

    // Wave-height history, oldest first: maps with "date" (UTC instant),
    // "sigWvHt" (feet), "sigWvDir" (degrees), "sigWvPer" (seconds).
    QVariantList waveHeightHistoryArray;
    std::optional<float> swellMax;
    std::optional<float> windMax;

    // The tide predictions of the linked tide station (its `station`).
    [[nodiscard]] TideRecord& tides() { return *m_tides; }
    [[nodiscard]] const TideRecord& tides() const { return *m_tides; }

    // Lightstation reports.
    std::optional<int> lightstationCount; // none until a page was read
    QStringList lightstationTitles;
    QList<QStringList> lightstationBulletins;

    // Why the last fetch of each feed failed (None after a success).
    FetchFailure lastObservationFailure = FetchFailure::None;
    FetchFailure lastLightstationFailure = FetchFailure::None;

    // Set while what is shown of a feed is its answer kept from an earlier
    // fetch because the service could not be reached: when that fetch was.
    QDateTime observationKeptFrom;
    QDateTime lightstationKeptFrom;

    // Drops every running fetch of this record, its tides' too: their
    // answers touch nothing and their completions never run.
    void cancel();

    // Reads the newest reports of station `number` from its NDBC standard
    // meteorological file, asking only for the head of the file. The
    // completion gets false, and nothing but `year` changes, when no report
    // can be read.
    void fetchObservations(const QString& number, Completion done);

    // Reads the lightstation reports page. The completion always gets true;
    // an empty, undecodable or unexpected page leaves the three fields.
    void collectLightstations(Completion done);

    // Its two halves, for a caller that asks early and decides later whether
    // to show the answer: fetching touches nothing and ends with `ready`
    // (unless a newer fetch or cancel() came first).
    struct LightstationAnswer {
        FetchFailure failure = FetchFailure::None;
        std::optional<LightstationReports> reports; // none: the page could not be read
        QDateTime keptFrom;                         // set when the page is the kept one
    };
    void fetchLightstations(std::function<void(const LightstationAnswer&)> ready);
    void applyLightstationAnswer(const LightstationAnswer& answer);
    // Drops a lightstation fetch under way (its answer is not wanted).
    void cancelLightstations();

    // Metres to feet with the factor 3.28, in single precision, as "%0.2f";
    // text that does not start with a number reads as 0.
    [[nodiscard]] static QString convertMetersToFeet(const QString& meters) { return buoyconv::metersToFeet(meters); }
    // The UTC instant of five texts read as integers (out-of-range parts roll
    // over as a calendar does, e.g. month 13 is January of the next year).
    [[nodiscard]] static QDateTime makeUTCDate(const QString& day, const QString& hour, const QString& month,
                                               const QString& year, const QString& minute)
    {
        return buoyconv::utcDate(day, hour, month, year, minute);
    }

    // Takes what a feed read (a fetch does, after parsing).
    void applyObservation(const StandardMetObservation& o);
    void applyLightstations(const LightstationReports& reports);

    // The record as JSON: every field by its name, instants in ISO 8601 UTC.
    [[nodiscard]] QJsonObject toJson() const;

signals:
    void changed();

private:
    Platform& m_platform;
    TideRecord* m_tides;
    void fetchObservationRange(const QUrl& url, QObject* fetch, QByteArray text, qint64 step, Completion done);
    void finishObservation(const QByteArray& text, Completion done);
    QPointer<QObject> m_observationFetch;
    // The pieces of the file read so far, kept once they read well.
    QList<HttpResponse> m_observationPieces;
    QPointer<QObject> m_lightstationFetch;
};

} // namespace tw
