/*
 * Holds one station's record, with a TideRecord created with the record as its parent, and turns
 * the record into JSON. toJson() writes each field under its own key, and the tides supply the
 * station and document keys. cancel() asks the tides to stop first, then deletes the observation
 * and lightstation fetch objects the record holds.
 */
#include "BuoyObservations.h"

#include "platform/Platform.h"
#include "util/Json.h"

#include <QJsonArray>

namespace tw {

BuoyObservations::BuoyObservations(Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform), m_tides(new TideRecord(platform, this))
{
    // Forwarding the tides' signal means a view that watches only this record also refreshes when
    // the tide predictions change.
    connect(m_tides, &TideRecord::changed, this, &BuoyObservations::changed);
}

QJsonObject BuoyObservations::toJson() const
{
    QJsonArray history;
    // Each history entry is a QVariantMap, so a missing key reads as an invalid date or as 0
    // through toDateTime and toFloat.
    for (const QVariant& v : waveHeightHistoryArray) {
        const QVariantMap e = v.toMap();
        history.append(QJsonObject{{"date", instantJson(e.value("date").toDateTime())},
                                   {"sigWvHt", floatJson(e.value("sigWvHt").toFloat())},
                                   {"sigWvDir", floatJson(e.value("sigWvDir").toFloat())},
                                   {"sigWvPer", floatJson(e.value("sigWvPer").toFloat())}});
    }
    QJsonArray lightData;
    for (const QStringList& lines : lightstationBulletins) lightData.append(QJsonArray::fromStringList(lines));
    // A never-set text (a null QString) becomes JSON null, while a set but empty one stays an
    // empty string.
    auto text = [](const QString& s) { return s.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(s); };
    // Optional fields become null when absent, so a record with no tide document or lightstation
    // count still has every key.
    return QJsonObject{
        {"number", text(number)},
        {"name", text(name)},
        {"dataType", text(dataType)},
        {"tideStation", text(m_tides->station)},
        {"windDirection", text(windDirection)},
        {"windSpeedString", text(windSpeedString)},
        {"windgust", text(windGust)},
        {"sigWvHtNow", text(sigWvHtNow)},
        {"sigWvPer", text(sigWvPer)},
        {"sigWvDir", text(sigWvDir)},
        {"pressure", text(pressure)},
        {"airTemp", text(airTemp)},
        {"waterTemp", text(waterTemp)},
        {"year", text(year)},
        {"month", text(month)},
        {"day", text(day)},
        {"hour", text(hour)},
        {"minute", text(minute)},
        {"dateFromWater", instantJson(dateFromWater)},
        {"waveHeightHistoryArray", history},
        {"swellMax", floatJson(swellMax)},
        {"windMax", floatJson(windMax)},
        {"tideDictionary", m_tides->document ? QJsonValue(*m_tides->document) : QJsonValue(QJsonValue::Null)},
        {"lightHouseNumberArray", lightstationCount ? QJsonValue(*lightstationCount) : QJsonValue(QJsonValue::Null)},
        {"lightHouseTitleArray", QJsonArray::fromStringList(lightstationTitles)},
        {"lightHouseDataArray", lightData},
    };
}

void BuoyObservations::cancel()
{
    m_tides->cancel();
    delete m_observationFetch;
    delete m_lightstationFetch;
}

} // namespace tw
