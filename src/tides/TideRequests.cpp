#include "TideRequests.h"

#include "platform/ServiceUrl.h"
#include "platform/Settings.h"

#include <QUrlQuery>

namespace tw {

namespace {

QUrl datagetter(const Settings& settings, const QList<QPair<QString, QString>>& items)
{
    QUrlQuery query;
    for (const auto& [key, value] : items) query.addQueryItem(key, pathSegment(value));
    return serviceUrl(settings.tidesHost, QStringLiteral("/api/datagetter"), query.toString(QUrl::FullyEncoded));
}

} // namespace

QList<QUrl> tidePredictionUrls(const Settings& settings, const QString& station, const QString& beginDate,
                               const QString& endDate)
{
    const QString mllw = QStringLiteral("MLLW"), english = QStringLiteral("english"),
                  lstLdt = QStringLiteral("lst_ldt"), app = QStringLiteral("veltrisapp"), json = QStringLiteral("json");
    return {
        datagetter(settings, {{"begin_date", beginDate},
                              {"end_date", endDate},
                              {"station", station},
                              {"product", "predictions"},
                              {"datum", mllw},
                              {"units", english},
                              {"time_zone", lstLdt},
                              {"interval", "h"},
                              {"application", app},
                              {"format", json}}),
        datagetter(settings, {{"date", "latest"},
                              {"station", station},
                              {"product", "water_level"},
                              {"datum", mllw},
                              {"units", english},
                              {"time_zone", lstLdt},
                              {"application", app},
                              {"format", json}}),
    };
}

} // namespace tw
