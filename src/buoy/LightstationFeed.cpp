// The lightstation reports page of Environment Canada.
#include "BuoyNew.h"
#include "LightstationParser.h"
#include "platform/AnswerLimits.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "util/Text.h"

namespace tw {

void BuoyNew::collectLightHouseInfo(Completion done)
{
    QObject* fetch = replaceFetchContext(m_lightstationFetch, this);
    const QUrl url = serviceUrl(m_platform.settings().lightstationHost,
                                QStringLiteral("/marine/weatherConditions-lightstation_e.html"),
                                QStringLiteral("mapID=02&siteID=16200"));
    m_platform.http().get(
        HttpRequest{url, {}, limits::kLightstations}, fetch, [this, fetch, done](const HttpResponse& r) {
            fetch->deleteLater();
            const bool readable = r.ok() && !r.body.isEmpty() && isSevenBitAscii(r.body);
            const auto reports = readable ? parseLightstations(r.body) : std::nullopt;
            if (reports) {
                applyLightstations(*reports);
                emit changed();
            }
            lastLightstationFailure = reports ? FetchFailure::None : r.ok() ? FetchFailure::Unreadable : r.failure;
            if (done) done(true);
        });
}

void BuoyNew::applyLightstations(const LightstationReports& reports)
{
    lightHouseNumberArray = reports.count;
    lightHouseTitleArray = reports.titles;
    lightHouseDataArray = reports.bulletins;
}

} // namespace tw
