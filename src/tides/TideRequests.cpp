/*
 * Builds the three tide-service request URLs for one station and date window: hourly predictions,
 * the latest water level, then high/low predictions. Each is a "datagetter" query on a base chosen
 * from the settings' list. Every value goes through pathSegment before it is added, and the whole
 * URL is assembled in fully encoded form.
 */
#include "TideRequests.h"

#include "platform/ServiceUrl.h"
#include "platform/Settings.h"

#include <QUrlQuery>

namespace tw {

namespace {

QUrl datagetter(const QString& base, const QList<QPair<QString, QString>>& items)
{
    QUrlQuery query;
    // Only values pass through pathSegment; the keys are fixed literals.
    for (const auto& [key, value] : items) query.addQueryItem(key, pathSegment(value));
    // In strict mode a malformed encoded string yields an invalid QUrl instead of being repaired.
    return QUrl::fromEncoded((base + QStringLiteral("datagetter?") + query.toString(QUrl::FullyEncoded)).toUtf8(),
                             QUrl::StrictMode);
}

} // namespace

QList<QUrl> tidePredictionUrls(const Settings& settings, const QString& station, const QString& beginDate,
                               const QString& endDate, int base)
{
    // An index outside the list falls back to the first base; an empty list gives an empty base
    // string.
    const QString at = settings.tidesBases.value(base, settings.tidesBases.value(0));
    const QString mllw = QStringLiteral("MLLW"), english = QStringLiteral("english"),
                  lstLdt = QStringLiteral("lst_ldt"), app = QStringLiteral("veltrisapp"), json = QStringLiteral("json");
    // Hourly ("h") or the highs and lows ("hilo") of the same days.
    auto predictions = [&](const QString& interval) {
        return datagetter(at, {{"begin_date", beginDate},
                               {"end_date", endDate},
                               {"station", station},
                               {"product", "predictions"},
                               {"datum", mllw},
                               {"units", english},
                               {"time_zone", lstLdt},
                               {"interval", interval},
                               {"application", app},
                               {"format", json}});
    };
    // The water-level request ignores the date window and asks only for "latest"; the two
    // prediction requests differ only in their interval.
    return {
        predictions(QStringLiteral("h")),
        datagetter(at, {{"date", "latest"},
                        {"station", station},
                        {"product", "water_level"},
                        {"datum", mllw},
                        {"units", english},
                        {"time_zone", lstLdt},
                        {"application", app},
                        {"format", json}}),
        predictions(QStringLiteral("hilo")),
    };
}

} // namespace tw
