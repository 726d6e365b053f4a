#include "WaveForecast.h"

#include "platform/AnswerLimits.h"
#include "platform/FeedState.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "util/Json.h"

#include <QJsonArray>

#include <QTimeZone>
#include <QTimer>

namespace tw {

namespace {

// Whether to ask for the head of the station's bulletins alone: when the
// last one came uncompressed and larger than the head. A service that
// compresses sends the whole bulletin in fewer bytes (about 7.6 KB gzipped)
// than the head plain (a range travels uncompressed); of a station never
// read nothing is known yet.
bool askForHead(const HttpClient& http, const QString& alias)
{
    const AnswerCache* cache = http.answerCache();
    const std::optional<KeptAnswer> last = cache ? cache->find(alias) : std::nullopt;
    return last && !last->compressed && last->totalSize > WaveForecast::kHeadBytes;
}

// Whether an answer is a part of its bulletin, not all of it.
bool isPart(const HttpResponse& r)
{
    if (r.status != 206) return false; // the whole bulletin, asked for or not
    // (A compressed part inflates past its Content-Range's count.)
    return r.totalSize >= 0 ? r.body.size() < r.totalSize : r.body.size() >= WaveForecast::kHeadBytes;
}

} // namespace

WaveForecast::WaveForecast(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

QList<QUrl> WaveForecast::sourceUrls(const QString& firstTemplate, const QString& secondTemplate,
                                     const QString& station, const QDateTime& now)
{
    // GFS cycles start at 00, 06, 12 and 18 UTC.
    const qint64 cycleSeconds = 6 * 3600;
    const qint64 published = now.toSecsSinceEpoch() - qint64(kPublicationDelayHours) * 3600;
    const qint64 newest = published - (((published % cycleSeconds) + cycleSeconds) % cycleSeconds);
    auto fill = [&](const QString& tmpl, qint64 cycleStart) {
        const QDateTime c = QDateTime::fromSecsSinceEpoch(cycleStart, QTimeZone::utc());
        QString url = tmpl;
        url.replace(QLatin1String("{station}"), pathSegment(station));
        url.replace(QLatin1String("{date}"), c.toString(QStringLiteral("yyyyMMdd")));
        url.replace(QLatin1String("{cycle}"), c.toString(QStringLiteral("HH")));
        return QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode);
    };
    return {fill(firstTemplate, newest), fill(secondTemplate, newest - cycleSeconds)};
}

QDateTime WaveForecast::lineInstant(const QString& day, const QString& hour) const
{
    return waveLineInstant(day, hour, month, year, runDay);
}

QDateTime WaveForecast::runInstant() const
{
    const QDate d(year.toInt(), month.toInt(), runDay.toInt());
    if (!d.isValid() || runHour.isEmpty()) return {};
    return QDateTime(d, QTime(runHour.toInt() % 24, 0), QTimeZone::utc());
}

void WaveForecast::adopt(const WaveBulletin& bulletin)
{
    runHour = bulletin.runHour;
    year = bulletin.year;
    month = bulletin.month;
    runDay = bulletin.runDay;
    data.append(datedWaveEntries(bulletin));
}

QJsonObject WaveForecast::toJson() const
{
    QJsonArray lines;
    for (const WaveForecastEntry& e : data) {
        QJsonArray systems;
        for (const WaveSystem& s : e.systems)
            systems.append(
                QJsonObject{{"Hs", s.height}, {"Tp", s.period}, {"dir", s.direction}, {"windSea", s.windSea}});
        lines.append(QJsonObject{{"day", e.day},
                                 {"hour", e.hour},
                                 {"date", instantJson(e.date)},
                                 {"Hst", e.hst},
                                 {"n", e.systemCount},
                                 {"x", e.hiddenCount},
                                 {"systems", systems}});
    }
    return QJsonObject{{"number", number}, {"year", year}, {"month", month}, {"UTCRuNDay", runDay}, {"data", lines}};
}

void WaveForecast::cancel()
{
    delete m_fetch;
}

void WaveForecast::collectDataFromNOAA(const QString& station, Completion done)
{
    replaceFetchContext(m_fetch, this);
    m_source = Source::None;
    const Settings& s = m_platform.settings();
    const QList<QUrl> urls = sourceUrls(s.waveModelFirstUrl, s.waveModelSecondUrl, station, m_platform.clock().now());
    QPointer<QObject> run = m_fetch;
    const QList<WaveForecastEntry> before = data;
    // The last good bulletin is kept per station too (the URL moves on with
    // each model run). Both sources ask alike: the bulletin read as the
    // first source is, six hours on, the second, and its kept answer is
    // asked about again.
    const QString alias = QStringLiteral("wave bulletin %1").arg(station);
    const bool head = askForHead(m_platform.http(), alias);

    // Each source is read once; the second only when the first is not
    // enough, unless both are asked for at once. The decision is the same
    // whichever answer comes first.
    struct Read {
        bool asked = false;
        bool arrived = false;
        std::optional<WaveBulletin> bulletin;
        FetchFailure failure = FetchFailure::None;
        QDateTime keptFrom;
    };
    struct State {
        Read source[2];
        bool decided = false;
    };
    auto state = std::make_shared<State>();
    // Held by the answers on their way; no cycle.
    auto decide = std::make_shared<std::function<void()>>();
    auto ask = [this, run, urls, alias, head, state, weak = std::weak_ptr(decide)](int i) {
        auto decide = weak.lock();
        if (!decide) return;
        Read& read = state->source[i];
        if (read.asked) return;
        read.asked = true;
        const int lastLine = i == 0 ? kFirstSourceLastLine : kSecondSourceLastLine;
        auto arrive = [state, decide, i](std::optional<WaveBulletin> bulletin, FetchFailure failure,
                                         const QDateTime& keptFrom = {}) {
            state->source[i].arrived = true;
            state->source[i].bulletin = std::move(bulletin);
            state->source[i].failure = failure;
            state->source[i].keptFrom = keptFrom;
            (*decide)();
        };
        if (!urls.value(i).isValid()) {
            QTimer::singleShot(0, run, [arrive] { arrive(std::nullopt, FetchFailure::Unreadable); });
            return;
        }
        HttpRequest request{urls.at(i), {}, limits::kWaveBulletin};
        request.keep = true;
        request.keepAs = alias;
        // A bulletin kept whole is asked about whole: unchanged, it is a 304
        // either way.
        const AnswerCache* cache = m_platform.http().answerCache();
        if (head && !(cache && cache->find(HttpClient::keepKey(request))))
            request.range = QPair<qint64, qint64>{0, kHeadBytes - 1};
        readSource(request, lastLine, run, arrive);
    };
    *decide = [this, state, ask, done, before] {
        if (state->decided) return;
        const Read& first = state->source[0];
        if (!first.arrived) return;
        bool stale = true;
        if (first.bulletin) {
            data = before;
            adopt(*first.bulletin);
            keptFrom = first.keptFrom;
            const QDateTime limit = m_platform.clock().now().addSecs(-kFreshnessSeconds);
            stale = data.isEmpty() || data.first().date < limit;
        }
        lastFailure = first.failure;
        if (!stale) return finish(Source::First, true, done, *state);
        const Read& second = state->source[1];
        if (!second.asked) return ask(1);
        if (!second.arrived) return;
        lastFailure = second.failure;
        // The kept bulletin of the station is no stand-in for the second
        // source when the first was just read from the service.
        if (second.bulletin && second.keptFrom.isValid() && first.bulletin && !first.keptFrom.isValid()) {
            lastFailure = FetchFailure::NoConnection;
        } else if (second.bulletin) {
            data.clear();
            adopt(*second.bulletin);
            keptFrom = second.keptFrom;
            return finish(Source::Second, true, done, *state);
        }
        if (first.bulletin) {
            // Only the stale forecast: say so, and keep it.
            state->decided = true;
            m_source = Source::First;
            if (delegate) delegate->noForecastAvailable();
            return;
        }
        finish(Source::None, false, done, *state);
    };
    ask(0);
    if (m_concurrentSources) ask(1);
}

void WaveForecast::readSource(const HttpRequest& request, int lastLine, QObject* context, const Arrival& arrive)
{
    m_platform.http().get(request, context, [=, this](const HttpResponse& answer) {
        FeedState read;
        const HttpResponse taken = read.take(answer);
        if (read.failure != FetchFailure::None) return arrive(std::nullopt, read.failure, {});
        // (A line the head cuts is past the last line read, or the head
        // falls short and is followed by the whole bulletin.)
        if (request.range && isPart(taken) && taken.body.count('\n') <= lastLine) {
            // A head that ends before the last line read (a longer layout):
            // the whole bulletin is asked for, and kept, so it is asked about
            // whole from then on. Once only: whatever that gives is read.
            HttpRequest whole = request;
            whole.range.reset();
            return readSource(whole, lastLine, context, arrive);
        }
        auto bulletin = taken.body.isEmpty() ? std::nullopt : parseWaveBulletin(taken.body, lastLine);
        if (bulletin)
            read.accept(m_platform.http(), taken);
        else
            read.failure = FetchFailure::Unreadable;
        arrive(std::move(bulletin), read.failure, read.keptFrom);
    });
}

template <class State> void WaveForecast::finish(Source source, bool ok, Completion done, State& state)
{
    state.decided = true;
    m_source = source;
    // A second source still on its way is read to its end all the same: its
    // bytes are already travelling, and once kept, the next read of it is a
    // 304. Dropped here, it would be fetched whole again on every refresh.
    if (done) done(ok);
}

} // namespace tw
