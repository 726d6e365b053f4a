#include "TidePredictions.h"

#include "platform/ServiceUrl.h"
#include "platform/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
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

QJsonObject decodeTidePredictions(const QByteArray& body)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return {};
    return doc.object();
}

QList<TidePrediction> predictionsOf(const QJsonObject& document)
{
    QList<TidePrediction> out;
    for (const QJsonValue& e : document.value(QLatin1String("predictions")).toArray()) {
        const QJsonObject o = e.toObject();
        out.append({o.value(QLatin1String("t")).toString(), o.value(QLatin1String("v")).toString()});
    }
    return out;
}

TideDateWindow tideDateWindow(const QDateTime& now, int offsetSeconds)
{
    const QDateTime local = now.toOffsetFromUtc(offsetSeconds);
    const QDateTime later = now.addSecs(604800).toOffsetFromUtc(offsetSeconds);
    return {local.toString(QStringLiteral("yyyyMMdd")), later.toString(QStringLiteral("yyyyMMdd"))};
}

} // namespace tw
