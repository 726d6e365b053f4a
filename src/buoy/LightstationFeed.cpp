// The lightstation reports page of Environment Canada.
#include "BuoyObservations.h"
#include "LightstationParser.h"
#include "platform/AnswerLimits.h"
#include "platform/FeedState.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "util/Text.h"

namespace tw {

// When the answer arrives, done gets true whether or not the fetch failed; the failure is left in
// lastLightstationFailure for the caller to read.
void BuoyObservations::collectLightstations(Completion done)
{
    fetchLightstations([this, done](const LightstationAnswer& answer) {
        applyLightstationAnswer(answer);
        if (done) done(true);
    });
}

void BuoyObservations::fetchLightstations(std::function<void(const LightstationAnswer&)> ready)
{
    // The returned object is the request's context: cancelLightstations deletes it through
    // m_lightstationFetch, and an arriving reply schedules its deletion.
    QObject* fetch = replaceFetchContext(m_lightstationFetch, this);
    const QUrl url = serviceUrl(m_platform.settings().lightstationHost,
                                QStringLiteral("/marine/weatherConditions-lightstation_e.html"),
                                QStringLiteral("mapID=02&siteID=16200"));
    HttpRequest request{url, {}, limits::kLightstations};
    request.keep = true;
    m_platform.http().get(request, fetch, [this, fetch, ready](const HttpResponse& received) {
        fetch->deleteLater();
        FeedState read;
        LightstationAnswer answer;
        answer.reports = read.read(m_platform.http(), received, [](const QByteArray& body) {
            // An empty or non-ASCII body counts as unreadable and gives no reports.
            return !body.isEmpty() && isSevenBitAscii(body) ? parseLightstations(body) : std::nullopt;
        });
        answer.failure = read.failure;
        answer.keptFrom = read.keptFrom;
        if (ready) ready(answer);
    });
}

void BuoyObservations::cancelLightstations()
{
    delete m_lightstationFetch;
}

void BuoyObservations::applyLightstationAnswer(const LightstationAnswer& answer)
{
    lastLightstationFailure = answer.failure;
    // The failure is recorded on every answer, but the kept-from time and the lists change only
    // when reports came, so the last good page stays shown and changed is not emitted.
    if (!answer.reports) return;
    lightstationKeptFrom = answer.keptFrom;
    applyLightstations(*answer.reports);
    emit changed();
}

void BuoyObservations::applyLightstations(const LightstationReports& reports)
{
    lightstationCount = reports.count;
    lightstationTitles = reports.titles;
    lightstationBulletins = reports.bulletins;
}

} // namespace tw
