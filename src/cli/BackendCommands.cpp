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
        if (a == QLatin1String("--equal") && i + 2 < args.size()) {
            bool ok = false;
            q.equalTo.append({args[i + 1], parseJsonArgument(args[i + 2], &ok)});
            i += 2;
        } else if (a == QLatin1String("--near") && i + 3 < args.size()) {
            const auto lat = ctx.number(QStringLiteral("latitude"), args[i + 1], -90, 90);
            const auto lon = lat ? ctx.number(QStringLiteral("longitude"), args[i + 2], -180, 180) : std::nullopt;
            const auto miles = lon ? ctx.number(QStringLiteral("radius"), args[i + 3], 0, 12500) : std::nullopt;
            if (!miles) return;
            q.near = BackendQuery::Near{QString(), GeoPoint{*lat, *lon}, *miles};
            i += 3;
        } else if (a == QLatin1String("--field") && i + 1 < args.size()) {
            geoField = args[++i];
        } else if (a == QLatin1String("--limit") && i + 1 < args.size()) {
            bool ok = false;
            q.limit = args[++i].toInt(&ok);
            if (!ok || q.limit < 1 || q.limit > BackendQuery::maximumLimit) {
                ctx.usage(QStringLiteral("limit '%1' is not a whole number from 1 to %2")
                              .arg(args[i])
                              .arg(BackendQuery::maximumLimit));
                return;
            }
        } else {
            ctx.usage(QStringLiteral("backend query: unexpected or incomplete argument '%1'; %2").arg(a, usage));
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
