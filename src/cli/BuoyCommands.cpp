#include "Cli.h"
#include "buoy/BuoyNew.h"
#include "platform/Platform.h"
#include "wavemodel/Buoy.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tw {

namespace {

QJsonValue instantJson(const QDateTime& t)
{
    return t.isValid() ? QJsonValue(t.toUTC().toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalFloat(const std::optional<float>& v)
{
    return v ? floatJson(*v) : QJsonValue(QJsonValue::Null);
}

void buoyCommand(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 1 || args[0].isEmpty()) {
        ctx.usage(QStringLiteral("buoy takes one station NUMBER"));
        return;
    }
    auto* b = new BuoyNew(ctx.platform, &ctx.platform);
    b->number = args[0];
    b->collectWaterTemp(args[0], [&ctx, b](bool ok) {
        QJsonArray history;
        for (const QVariant& v : b->waveHeightHistoryArray) {
            const QVariantMap e = v.toMap();
            history.append(QJsonObject{{"date", instantJson(e.value("date").toDateTime())},
                                       {"sigWvHt", floatJson(e.value("sigWvHt").toFloat())},
                                       {"sigWvDir", floatJson(e.value("sigWvDir").toFloat())},
                                       {"sigWvPer", floatJson(e.value("sigWvPer").toFloat())}});
        }
        ctx.finish(QJsonObject{{"success", ok},
                               {"number", b->number},
                               {"year", b->year},
                               {"month", b->month},
                               {"day", b->day},
                               {"hour", b->hour},
                               {"minute", b->minute},
                               {"dateFromWater", instantJson(b->dateFromWater)},
                               {"windDirection", b->windDirection},
                               {"windSpeedString", b->windSpeedString},
                               {"windgust", b->windgust},
                               {"sigWvHtNow", b->sigWvHtNow},
                               {"sigWvPer", b->sigWvPer},
                               {"sigWvDir", b->sigWvDir},
                               {"pressure", b->pressure},
                               {"airTemp", b->airTemp},
                               {"waterTemp", b->waterTemp},
                               {"waveHeightHistoryArray", history},
                               {"swellMax", optionalFloat(b->swellMax)},
                               {"windMax", optionalFloat(b->windMax)},
                               {"request", QString::fromUtf8(b->lastObservationRequest().toEncoded())},
                               {"bytesReceived", b->lastObservationBytes()},
                               {"failure", failureName(b->lastObservationFailure)}},
                   ok ? 0 : 1,
                   QStringLiteral("no observation of station '%1' (%2)")
                       .arg(b->number, failureName(b->lastObservationFailure)));
    });
}

// Collects the outcome of a wave-model fetch: the completion or the delegate.
class WaveModelRun : public QObject, public BuoyDelegate {
public:
    WaveModelRun(CliContext& ctx, Buoy* buoy) : QObject(buoy), m_ctx(ctx), m_buoy(buoy) {}
    void noForecastAvailable() override { report("noForecastAvailable", false); }
    void completed(bool ok) { report("completion", ok); }

private:
    void report(const char* signal, bool ok)
    {
        QJsonArray data;
        for (const WaveForecastEntry& e : m_buoy->data)
            data.append(QJsonObject{{"day", e.day}, {"hour", e.hour}, {"date", instantJson(e.date)}});
        QJsonArray requests;
        for (const QUrl& u : m_buoy->requests()) requests.append(QString::fromUtf8(u.toEncoded()));
        const Buoy::Source s = m_buoy->source();
        m_ctx.finish(QJsonObject{{"signal", QLatin1String(signal)},
                                 {"success", ok},
                                 {"source", s == Buoy::Source::First    ? QJsonValue("first")
                                            : s == Buoy::Source::Second ? QJsonValue("second")
                                                                        : QJsonValue(QJsonValue::Null)},
                                 {"year", m_buoy->year},
                                 {"month", m_buoy->month},
                                 {"UTCRuNDay", m_buoy->UTCRuNDay},
                                 {"data", data},
                                 {"requests", requests},
                                 {"failure", failureName(m_buoy->lastFailure)}},
                     ok ? 0 : 1,
                     QLatin1String(signal) == QLatin1String("noForecastAvailable")
                         ? QStringLiteral("only a stale wave-model forecast")
                         : QStringLiteral("no wave-model bulletin could be read (%1)").arg(failureName(m_buoy->lastFailure)));
    }
    CliContext& m_ctx;
    Buoy* m_buoy;
};

void waveModelCommand(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 1 || args[0].isEmpty()) {
        ctx.usage(QStringLiteral("wavemodel takes one station NUMBER"));
        return;
    }
    auto* buoy = new Buoy(ctx.platform, &ctx.platform);
    auto* run = new WaveModelRun(ctx, buoy);
    buoy->number = args[0];
    buoy->delegate = run;
    buoy->createArrays();
    buoy->collectDataFromNOAA(args[0], [run](bool ok) { run->completed(ok); });
}

void lightstationsCommand(CliContext& ctx, const QStringList& args)
{
    if (!args.isEmpty()) {
        ctx.usage(QStringLiteral("lightstations takes no arguments"));
        return;
    }
    auto* b = new BuoyNew(ctx.platform, &ctx.platform);
    b->collectLightHouseInfo([&ctx, b](bool ok) {
        QJsonArray data;
        for (const QStringList& lines : b->lightHouseDataArray) data.append(QJsonArray::fromStringList(lines));
        ctx.finish(QJsonObject{{"success", ok},
                               {"lightHouseNumberArray", b->lightHouseNumberArray ? QJsonValue(*b->lightHouseNumberArray)
                                                                                  : QJsonValue(QJsonValue::Null)},
                               {"lightHouseTitleArray", QJsonArray::fromStringList(b->lightHouseTitleArray)},
                               {"lightHouseDataArray", data},
                               {"request", QString::fromUtf8(b->lastLightstationRequest().toEncoded())},
                               {"failure", failureName(b->lastLightstationFailure)}},
                   ok && b->lastLightstationFailure == FetchFailure::None ? 0 : 1,
                   QStringLiteral("no lightstation reports (%1)").arg(failureName(b->lastLightstationFailure)));
    });
}

} // namespace

void addBuoyCommands(std::map<QString, CommandInfo>& commands)
{
    commands[QStringLiteral("buoy")] = {QStringLiteral("buoy NUMBER"), buoyCommand};
    commands[QStringLiteral("wavemodel")] = {QStringLiteral("wavemodel NUMBER"), waveModelCommand};
    commands[QStringLiteral("lightstations")] = {QStringLiteral("lightstations"), lightstationsCommand};
}

} // namespace tw
