#pragma once

#include "util/Json.h"
#include "util/Units.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

namespace tw {

class Platform;

// What a command gets: the platform, its arguments, and one way to end.
class CliContext {
public:
    explicit CliContext(Platform& platform) : platform(platform) {}

    Platform& platform;
    // The units --units asked for; none without the flag. The commands that
    // show observations add their values in these units.
    std::optional<units::UnitSet> units;

    // Prints `out` as one JSON text on stdout and ends with `status`
    // (0 the operation reported success, 1 it reported failure). A failure
    // also prints "error: REASON" on stderr.
    void finish(const QJsonValue& out, int status, const QString& reason = {});
    // A usage or argument error: "error: MESSAGE" on stderr, status 2.
    void usage(const QString& message);
    // A failure without a result object: "error: MESSAGE" on stderr, status 1.
    void fail(const QString& message);

    // A number argument within [min, max]; on a bad one, ends with a usage
    // error naming the argument and why ("latitude '999' is outside
    // -90..90", "latitude 'abc' is not a number").
    std::optional<double> number(const QString& name, const QString& text, double min, double max);

    [[nodiscard]] bool finished() const { return m_finished; }
    [[nodiscard]] int status() const { return m_status; }

    static QByteArray toJsonText(const QJsonValue& v);

private:
    bool m_finished = false;
    int m_status = 0;
};

// The latitudes the map shows (its projection stops short of the poles):
// what `basemap`, `tap`, `zone-lookup` and the forecast screen's `tap` take.
inline constexpr double kMapMostLatitude = 85;

using CommandFn = std::function<void(CliContext& ctx, const QStringList& args)>;

struct CommandInfo {
    QString synopsis;
    CommandFn run;
};

// Each command group adds its commands here, keyed by the first word.
void addDefaultsCommands(std::map<QString, CommandInfo>& commands);
void addBackendCommands(std::map<QString, CommandInfo>& commands);
void addLaunchCommand(std::map<QString, CommandInfo>& commands);
void addForecastCommands(std::map<QString, CommandInfo>& commands);
void addTideCommands(std::map<QString, CommandInfo>& commands);
void addBuoyCommands(std::map<QString, CommandInfo>& commands);
void addMapCommands(std::map<QString, CommandInfo>& commands);
void addOffshoreCommands(std::map<QString, CommandInfo>& commands);
void addScreenCommands(std::map<QString, CommandInfo>& commands);
void addServicesCommand(std::map<QString, CommandInfo>& commands);
void addAlertCommands(std::map<QString, CommandInfo>& commands);

// The four codes of a choice of units: {"wind", "wave", "temp", "pressure"}.
QJsonObject unitsJson(const units::UnitSet& set);

// One line of stderr: line breaks in `text` written as \n.
QByteArray oneLine(const QString& text);

// The requests of this run, from the HTTP client's log, as the services'
// own URLs (before any prefix rewrite); the first of them; and the body
// bytes they brought.
QJsonArray requestsJson(const Platform& platform);
QString firstRequest(const Platform& platform);
qint64 bytesReceived(const Platform& platform);

// Where a feed's answer came from, as `tides` says it: "source" is "service"
// (fetched in this run) or "kept" (the last good answer, standing in because
// the service could not be reached), "fetchedAt" when the service gave it;
// both null when there is no answer. `keptFrom` is the feed's mark of a
// kept answer (invalid for a fresh one).
void insertSource(QJsonObject& out, const Platform& platform, bool answered, const QDateTime& keptFrom);

// Every alert raised in this run, in order: {"title", "message", "buttons"}.
QJsonArray alertsJson(const Platform& platform);

// Reads a JSON value given on the command line; a bare word is a string.
// Numbers written with a '.' or an exponent stay floating-point.
QVariant parseJsonArgument(const QString& text, bool* ok);

} // namespace tw
