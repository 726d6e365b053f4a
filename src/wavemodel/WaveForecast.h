#pragma once

#include "WaveBulletinParser.h"
#include "platform/FetchFailure.h"
#include "platform/HttpClient.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

namespace tw {

class Platform;

// Told when the only forecast there is has gone stale.
class WaveForecastDelegate {
public:
    virtual ~WaveForecastDelegate() = default;
    virtual void noForecastAvailable() = 0;
};

// The wave-model forecast of one station: the dated lines of its bulletin.
class WaveForecast : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(bool success)>;
    enum class Source { None, First, Second };

    explicit WaveForecast(Platform& platform, QObject* parent = nullptr);

    QList<WaveForecastEntry> data;
    QString year;
    QString month;
    QString runDay;
    QString runHour; // the cycle's hour, two digits
    // The model run the data came from (UTC); invalid when none was read.
    [[nodiscard]] QDateTime runInstant() const;
    QString number;
    WaveForecastDelegate* delegate = nullptr; // not owned

    // Why the last source read failed (None when it was read).
    FetchFailure lastFailure = FetchFailure::None;
    // Set while the bulletin shown is the one kept from an earlier read
    // because the service could not be reached: when that read was.
    QDateTime keptFrom;

    // Gives `data` a new empty list.
    void createArrays() { data.clear(); }

    // Reads the first source's bulletin; when it cannot be read or its
    // first line is more than two days old, the second's. Ends with the
    // completion (true: a forecast; false: none could be read) or, when only
    // a stale forecast exists, with the delegate's noForecastAvailable.
    void collectDataFromNOAA(const QString& station, Completion done);
    // Asks both sources at once (the answer is the same; it saves a round
    // trip when the first is not enough). Off by default.
    void setConcurrentSources(bool on) { m_concurrentSources = on; }
    // Drops the running read: its answers touch nothing, nothing is called.
    void cancel();

    // The UTC instant of a bulletin line of this record's cycle.
    [[nodiscard]] QDateTime lineInstant(const QString& day, const QString& hour) const;

    // The bulletin the data came from.
    [[nodiscard]] Source source() const { return m_source; }

    // Takes a bulletin's dated lines (a fetch does, after reading it).
    void adopt(const WaveBulletin& bulletin);

    // The record as JSON: every field by its name, instants in ISO 8601 UTC.
    [[nodiscard]] QJsonObject toJson() const;

    // The two source URLs at `now` (UTC): the newest cycle that should be
    // published, and the cycle before it.
    [[nodiscard]] static QList<QUrl> sourceUrls(const QString& firstTemplate, const QString& secondTemplate,
                                                const QString& station, const QDateTime& now);

    // Hours after a cycle's start before its bulletins are taken as published.
    static constexpr int kPublicationDelayHours = 5;
    static constexpr qint64 kFreshnessSeconds = 172800;

    // The head of a bulletin that holds the lines read: in a GFS-Wave
    // bulletin line 196 ends at byte 25,528 (seven header lines, then 131
    // bytes a line); 28 KiB leaves room for two dozen more lines or longer
    // headers. A head that does not hold them is followed by the whole
    // bulletin.
    static constexpr qint64 kHeadBytes = 28 * 1024;

private:
    using Arrival = std::function<void(std::optional<WaveBulletin>, FetchFailure, const QDateTime& keptFrom)>;
    // Reads one source, through line `lastLine`.
    void readSource(const HttpRequest& request, int lastLine, QObject* context, const Arrival& arrive);

    Platform& m_platform;
    QPointer<QObject> m_fetch;
    Source m_source = Source::None;
    bool m_concurrentSources = false;
    template <class State> void finish(Source source, bool ok, Completion done, State& state);
};

} // namespace tw
