#include "Cli.h"
#include "platform/EmbeddedBackend.h"
#include "platform/Platform.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tw {

namespace {

void backendCommand(CliContext& ctx, const QStringList& args)
{
    const QString usage = QStringLiteral(
        "usage: backend query CLASS [--equal FIELD VALUE]... [--near LAT LON MILES] [--field GEOFIELD] [--limit N]");
    if (args.value(0) != QLatin1String("query") || args.size() < 2) {
        ctx.usage(usage);
        return;
    }
    BackendQuery q;
    q.className = args[1];
    QString geoField = QStringLiteral("geoPoint");
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString& a = args[i];
        auto number = [&](qsizetype at, bool* ok) { return args.value(at).toDouble(ok); };
        if (a == QLatin1String("--equal") && i + 2 < args.size()) {
            bool ok = false;
            q.equalTo.append({args[i + 1], parseJsonArgument(args[i + 2], &ok)});
            i += 2;
        } else if (a == QLatin1String("--near") && i + 3 < args.size()) {
            bool okLat = false, okLon = false, okMiles = false;
            BackendQuery::Near near;
            near.point = GeoPoint{number(i + 1, &okLat), number(i + 2, &okLon)};
            near.withinMiles = number(i + 3, &okMiles);
            if (!okLat || !okLon || !okMiles) {
                ctx.usage(QStringLiteral("backend query: --near takes three numbers"));
                return;
            }
            q.near = near;
            i += 3;
        } else if (a == QLatin1String("--field") && i + 1 < args.size()) {
            geoField = args[++i];
        } else if (a == QLatin1String("--limit") && i + 1 < args.size()) {
            bool ok = false;
            q.limit = args[++i].toInt(&ok);
            if (!ok || q.limit < 1 || q.limit > BackendQuery::maximumLimit) {
                ctx.usage(QStringLiteral("backend query: --limit takes a whole number from 1 to %1")
                              .arg(BackendQuery::maximumLimit));
                return;
            }
        } else {
            ctx.usage(usage);
            return;
        }
    }
    if (q.near) q.near->field = geoField;

    EmbeddedBackend& backend = ctx.platform.embeddedBackend();
    if (!backend.open()) {
        ctx.fail(QStringLiteral("backend: %1").arg(backend.lastError()));
        return;
    }
    backend.query(q, nullptr, [&ctx](const QList<Record>& records, const QString& error) {
        if (!error.isEmpty()) {
            ctx.fail(QStringLiteral("backend query: %1").arg(error));
            return;
        }
        QJsonArray out;
        for (const Record& r : records) out.append(QJsonObject::fromVariantMap(r));
        ctx.finish(out, 0);
    });
}

} // namespace

void addBackendCommands(std::map<QString, CommandInfo>& commands)
{
    commands[QStringLiteral("backend")] = {
        QStringLiteral("backend query CLASS [--equal FIELD VALUE]... [--near LAT LON MILES] [--field F] [--limit N]"),
        backendCommand};
}

} // namespace tw
