/*
 * Implements the buoy, wavemodel and lightstations commands. Each command checks its arguments,
 * creates a fetcher parented to the platform and starts an asynchronous fetch. When the fetch
 * completes, it builds one JSON object from the fetcher's record plus request, byte, failure and
 * data-source details, then finishes the context with status 0 or 1. wavemodel sends both the
 * completion and the no-forecast delegate call through a WaveModelRun helper, so either one ends
 * the run with a report.
 */
#include "Cli.h"
#include "buoy/BuoyObservations.h"
#include "buoy/BuoyTrendChart.h"
#include "platform/Platform.h"
#include "wavemodel/WaveForecast.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

namespace tw {

namespace {

// One station NUMBER: the data buoy center's identifier, four or five
// letters or digits (45007, sfcn6, KP53). Anything else would only be asked
// for and fail as if the service were at fault; false after a usage error.
bool stationArgument(CliContext& ctx, const QString& command, const QStringList& args)
{
    // Exactly one non-empty argument is accepted.
    if (args.size() != 1 || args[0].isEmpty()) {
        ctx.usage(QStringLiteral("%1 takes one station NUMBER").arg(command));
        return false;
    }
    // For example, 45007 and sfcn6 match, while 123 and 450071 do not.
    static const QRegularExpression station(QStringLiteral("^[A-Za-z0-9]{4,5}$"));
    if (!station.match(args[0]).hasMatch()) {
        ctx.usage(QStringLiteral("station '%1' is not a station number (four or five letters or digits, like 45007)")
                      .arg(args[0]));
        return false;
    }
    return true;
}

// The record's measures in the units asked for, beside the texts as
// received; null where a text holds no number.
QJsonObject convertedJson(const BuoyObservations& b, const units::UnitSet& u)
{
    // A measure with no number becomes JSON null.
    auto value = [](std::optional<double> v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); };
    QJsonArray history;
    for (const QVariant& e : b.waveHeightHistoryArray) {
        // The history's heights are feet already (made with the factor 3.28).
        const double feet = double(e.toMap().value(QStringLiteral("sigWvHt")).toFloat());
        // Feet are kept at float precision, 7 significant digits. Metres are the feet divided by
        // kHistoryFeetPerMetre, rounded to 2 decimals; with a factor of 3.28, 6.56 ft gives 2.0 m.
        // An entry without sigWvHt counts as 0.
        history.append(u.waveHeight == units::WaveHeight::Feet
                           ? QString::number(float(feet), 'g', 7).toDouble()
                           : std::round(feet / kHistoryFeetPerMetre * 100.0) / 100.0);
    }
    return QJsonObject{{"units", unitsJson(u)},
                       {"windSpeedString", value(units::windValue(b.windSpeedString, u.wind))},
                       {"windgust", value(units::windValue(b.windGust, u.wind))},
                       {"sigWvHtNow", value(units::waveHeightValue(b.sigWvHtNow, u.waveHeight))},
                       {"pressure", value(units::pressureValue(b.pressure, u.pressure))},
                       {"airTemp", value(units::temperatureValue(b.airTemp, u.temperature))},
                       {"waterTemp", value(units::temperatureValue(b.waterTemp, u.temperature))},
                       {"waveHeightHistory", history}};
}

void buoyCommand(CliContext& ctx, const QStringList& args)
{
    if (!stationArgument(ctx, QStringLiteral("buoy"), args)) return;
    // Parented to the platform, so it lives until the callback runs.
    auto* b = new BuoyObservations(ctx.platform, &ctx.platform);
    b->number = args[0];
    // The callback captures ctx by reference, so the context must outlive the fetch.
    b->fetchObservations(args[0], [&ctx, b](bool ok) {
        QJsonObject out = b->toJson();
        out.insert("success", ok);
        out.insert("request", firstRequest(ctx.platform));
        out.insert("bytesReceived", bytesReceived(ctx.platform));
        out.insert("failure", failureName(b->lastObservationFailure));
        // Kept when any piece of the file was: from the oldest of them.
        insertSource(out, ctx.platform, ok, b->observationKeptFrom);
        // Converted values are added only when units were asked for.
        if (ctx.units) out.insert("converted", convertedJson(*b, *ctx.units));
        // Status 1 on failure, with a message naming the station and the failure.
        ctx.finish(out, ok ? 0 : 1,
                   QStringLiteral("no observation of station '%1' (%2)")
                       .arg(b->number, failureName(b->lastObservationFailure)));
    });
}

// Collects the outcome of a wave-model fetch: the completion or the delegate.
class WaveModelRun : public QObject, public WaveForecastDelegate {
public:
    // Parented to the forecast, so the helper is deleted along with it.
    WaveModelRun(CliContext& ctx, WaveForecast* buoy) : QObject(buoy), m_ctx(ctx), m_buoy(buoy) {}
    // A no-forecast report always counts as a failure, though the output may still hold a stale
    // forecast.
    void noForecastAvailable() override { report("noForecastAvailable", false); }
    void completed(bool ok) { report("completion", ok); }

private:
    void report(const char* signal, bool ok)
    {
        const WaveForecast::Source s = m_buoy->source();
        QJsonObject out = m_buoy->toJson();
        out.insert("signal", QLatin1String(signal));
        out.insert("success", ok);
        // Null when neither bulletin source was used.
        out.insert("bulletinSource", s == WaveForecast::Source::First    ? QJsonValue("first")
                                     : s == WaveForecast::Source::Second ? QJsonValue("second")
                                                                         : QJsonValue(QJsonValue::Null));
        // A stale forecast is an answer too.
        insertSource(out, m_ctx.platform, s != WaveForecast::Source::None, m_buoy->keptFrom);
        // Lists every request made, where buoy reports only the first.
        out.insert("requests", requestsJson(m_ctx.platform));
        out.insert("failure", failureName(m_buoy->lastFailure));
        // The message depends on which signal arrived: a stale forecast for the delegate call, the
        // failure name for the completion.
        m_ctx.finish(
            out, ok ? 0 : 1,
            QLatin1String(signal) == QLatin1String("noForecastAvailable")
                ? QStringLiteral("only a stale wave-model forecast")
                : QStringLiteral("no wave-model bulletin could be read (%1)").arg(failureName(m_buoy->lastFailure)));
    }
    CliContext& m_ctx;
    WaveForecast* m_buoy;
};

void waveModelCommand(CliContext& ctx, const QStringList& args)
{
    if (!stationArgument(ctx, QStringLiteral("wavemodel"), args)) return;
    auto* buoy = new WaveForecast(ctx.platform, &ctx.platform);
    auto* run = new WaveModelRun(ctx, buoy);
    buoy->number = args[0];
    // The number and the delegate are set before the fetch starts, so a no-forecast call can reach
    // the helper.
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
    // Parented to the platform, so it survives until the callback runs.
    auto* b = new BuoyObservations(ctx.platform, &ctx.platform);
    b->collectLightstations([&ctx, b](bool ok) {
        const QJsonObject record = b->toJson();
        QJsonObject out{{"success", ok},
                        {"request", firstRequest(ctx.platform)},
                        {"failure", failureName(b->lastLightstationFailure)}};
        // Only the three lighthouse arrays are copied from the record.
        for (const char* key : {"lightHouseNumberArray", "lightHouseTitleArray", "lightHouseDataArray"})
            out.insert(QLatin1String(key), record.value(QLatin1String(key)));
        // Counted as an answer only when the fetch recorded no failure.
        insertSource(out, ctx.platform, b->lastLightstationFailure == FetchFailure::None, b->lightstationKeptFrom);
        // Status 0 needs both the completion's ok and no recorded failure.
        ctx.finish(out, ok && b->lastLightstationFailure == FetchFailure::None ? 0 : 1,
                   QStringLiteral("no lightstation reports (%1)").arg(failureName(b->lastLightstationFailure)));
    });
}

} // namespace

void addBuoyCommands(std::map<QString, CommandInfo>& commands)
{
    // Registers the three station commands under their names, each with its usage text.
    commands[QStringLiteral("buoy")] = {QStringLiteral("buoy NUMBER"), buoyCommand};
    commands[QStringLiteral("wavemodel")] = {QStringLiteral("wavemodel NUMBER"), waveModelCommand};
    commands[QStringLiteral("lightstations")] = {QStringLiteral("lightstations"), lightstationsCommand};
}

} // namespace tw
