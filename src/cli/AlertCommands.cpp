/*
 * Implements the alerts command. It parses zone codes and flags, then drives an AlertWatch that
 * polls the alerts for the zones given or for the watch's own zones. Each poll is reported as JSON
 * with the alerts in force and, when notifying, the ids that were notified and those still owed. A
 * single run reports once through the context and ends. --watch without --once keeps the watch
 * running, prints one JSON line to stdout for each finished poll, and writes notification trouble
 * to stderr.
 */
#include "Cli.h"
#include "alerts/ActiveAlerts.h"
#include "alerts/AlertWatch.h"
#include "platform/FetchFailure.h"
#include "platform/Platform.h"
#include "zones/MarineZoneList.h"

#include <QCoreApplication>
#include <cstdio>

namespace tw {

namespace {

QJsonValue textOrNull(const QString& text)
{
    // Empty texts become JSON null, so a reader can tell a missing field from a text.
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonObject alertJson(const CapAlert& a)
{
    return QJsonObject{{"id", a.id},
                       {"event", a.event},
                       {"severity", textOrNull(a.severity)},
                       {"headline", textOrNull(a.headline)},
                       {"zones", QJsonArray::fromStringList(a.zones)},
                       {"onset", textOrNull(a.onset)},
                       {"ends", textOrNull(a.ends)},
                       {"expires", textOrNull(a.expires)},
                       {"description", textOrNull(a.description)},
                       {"instruction", textOrNull(a.instruction)}};
}

// One poll's result: the alerts in force for the zones asked.
QJsonObject pollJson(const Platform& platform, const AlertWatch& watch, bool withNotified)
{
    QJsonObject out;
    // The time the alerts are from: a kept answer's, else this run's.
    insertSource(out, platform, watch.hasAnswer(), watch.fromKept() ? watch.fetchedAt() : QDateTime());
    out.insert("zones", QJsonArray::fromStringList(watch.zones()));
    QJsonArray alerts;
    for (const CapAlert& a : watch.active()) alerts.append(alertJson(a));
    out.insert("alerts", alerts);
    if (withNotified) {
        QJsonArray ids, owed;
        for (const CapAlert& a : watch.notified()) ids.append(a.id);
        for (const CapAlert& a : watch.owed()) owed.append(a.id);
        out.insert("notified", ids);
        out.insert("owed", owed);
    }
    return out;
}

// Why the last poll's new alerts were not all notified; empty when they were.
QString notifyProblem(const AlertWatch& watch)
{
    // A busy record is reported before any owed count.
    if (watch.recordBusy())
        return QStringLiteral("another process held the record of notified alerts: nothing was notified, the "
                              "next poll will");
    const qsizetype owed = watch.owed().size();
    if (owed == 0) return {};
    // The singular and plural messages differ only in grammar; for example, a count of 3 gives "3
    // alerts could not be notified ...".
    if (owed == 1)
        return QStringLiteral("1 alert could not be notified (no notification service answered): it stays owed and "
                              "is notified when the service is back");
    return QStringLiteral("%1 alerts could not be notified (no notification service answered): they stay owed and "
                          "are notified when the service is back")
        .arg(owed);
}

void alertsCommand(CliContext& ctx, const QStringList& args)
{
    bool watching = false, once = false;
    QStringList zones;
    for (const QString& a : args) {
        if (a == QLatin1String("--watch")) {
            watching = true;
        } else if (a == QLatin1String("--once")) {
            once = true;
        } else if (const QString code = WatchedZones::zoneCode(a); !code.isEmpty()) {
            // A typo must not silence the alerts: only zones the application knows.
            if (!findMarineZone(code)) return ctx.usage(QStringLiteral("'%1' is not a marine zone").arg(code));
            // Every argument that is neither flag is read as a zone code; duplicates are kept as
            // given.
            zones << code;
        } else {
            // Reached when zoneCode gives an empty code, that is, when the text is not in
            // zone-code form.
            return ctx.usage(QStringLiteral("'%1' is not a zone code (two letters, Z, three digits: ANZ650)").arg(a));
        }
    }
    // So --once only changes a watching run: it limits the run to one poll, which still notifies.
    if (once && !watching) return ctx.usage(QStringLiteral("--once goes with --watch"));

    // The watch is parented to the platform, which owns it; this function never deletes it.
    auto* watch = new AlertWatch(ctx.platform, &ctx.platform);
    // Only a watching run sends notifications; a plain run just lists the alerts.
    watch->setNotifying(watching);
    const bool ownZones = !zones.isEmpty();
    // report captures ctx by reference, so the context must outlive the poll's callback.
    auto report = [&ctx, watch, watching](bool answered) {
        QJsonObject out = pollJson(ctx.platform, *watch, watching);
        // Ends with status 1 for a failed poll only when there is no answer at all, kept or new,
        // and there are zones to ask about; with no zones, an empty alert list is a normal result.
        if (!answered && !watch->hasAnswer() && !watch->zones().isEmpty()) {
            ctx.finish(out, 1, QStringLiteral("no alerts answer (%1)").arg(failureName(watch->failure())));
            return;
        }
        // A plain run skips the notification check, since it notifies nothing.
        if (const QString problem = watching ? notifyProblem(*watch) : QString(); !problem.isEmpty()) {
            ctx.finish(out, 1, problem);
            return;
        }
        ctx.finish(out, 0);
    };
    // A plain run and --watch --once each start a single poll and finish through report.
    if (!watching || once) {
        if (ownZones)
            watch->pollZones(zones, report);
        else
            watch->poll(report);
        return;
    }
    // Watching for good: a line of JSON per poll, until stopped.
    QObject::connect(watch, &AlertWatch::changed, watch, [&ctx, watch] {
        // Changes that arrive while a poll is in progress are skipped, so each line shows a
        // finished poll.
        if (watch->polling()) return;
        // Always includes notified and owed, since a watching run notifies.
        std::fprintf(stdout, "%s\n", CliContext::toJsonText(pollJson(ctx.platform, *watch, true)).constData());
        std::fflush(stdout);
        if (const QString problem = notifyProblem(*watch); !problem.isEmpty()) {
            // Problems go to stderr with an "error: " prefix, so stdout holds only JSON lines.
            const QByteArray line = "error: " + oneLine(problem) + '\n';
            std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
            std::fflush(stderr);
        }
    });
    // Control returns at once; all output comes from the changed handler above.
    watch->start();
}

} // namespace

void addAlertCommands(std::map<QString, CommandInfo>& commands)
{
    // Registers the command under "alerts" with its usage text.
    commands[QStringLiteral("alerts")] = {QStringLiteral("alerts [ZONE ...] [--watch [--once]]"), alertsCommand};
}

} // namespace tw
