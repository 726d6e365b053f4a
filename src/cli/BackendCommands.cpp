/*
 * Implements the backend command and its two subcommands. push replaces each operator class in the
 * hosted store with the records from the built-in seed files, one class at a time through a chain
 * of asynchronous callbacks, and reports how many records were pushed per class. query builds a
 * BackendQuery from equality, proximity and limit options, opens the store the settings name, and
 * prints the matching records as a JSON array.
 */
#include "Cli.h"
#include "platform/EmbeddedBackend.h"
#include "platform/Platform.h"
#include "platform/RemoteBackend.h"
#include "platform/StoredKeys.h"

#include <QFile>
#include <QJsonDocument>
#include <memory>

#include <QJsonArray>
#include <QJsonObject>

namespace tw {

namespace {

// Loads the built-in seed into the hosted store the settings name, class by
// class, replacing what each class held: running it twice gives the same.
void pushCommand(CliContext& ctx, const QStringList& args)
{
    // Only push, --master-key and a non-empty key, in that order, are accepted; any other form is
    // a usage error.
    if (args.size() != 3 || args[1] != QLatin1String("--master-key") || args[2].isEmpty())
        return ctx.usage(QStringLiteral("usage: backend push --master-key KEY"));
    RemoteBackend* remote = ctx.platform.remoteBackend();
    if (!remote)
        return ctx.usage(QStringLiteral("backend push: the settings name no hosted store (\"backend\": \"parse\")"));
    const QString masterKey = args[2];
    // The classes left, the counts and the step function live in shared pointers so that every
    // callback can reach them after this function has returned.
    auto classes = std::make_shared<QStringList>(operatorClasses());
    auto counts = std::make_shared<QJsonObject>();
    // next holds a copy of its own shared pointer, which keeps the chain alive from one callback
    // to the next.
    auto next = std::make_shared<std::function<void()>>();
    *next = [&ctx, remote, masterKey, classes, counts, next] {
        if (classes->isEmpty()) return ctx.finish(QJsonObject{{"pushed", *counts}}, 0);
        const QString cls = classes->takeFirst();
        // Each class's seed is the resource :/seed/CLASS.json, read as a JSON array of objects.
        QFile f(QStringLiteral(":/seed/") + cls + QStringLiteral(".json"));
        QList<Record> records;
        // A missing seed file, or a document that is not an array, gives no records, so that class
        // is sent an empty list.
        if (f.open(QIODevice::ReadOnly))
            for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array())
                records.append(v.toObject().toVariantMap());
        remote->replaceClass(masterKey, cls, records,
                             [&ctx, cls, n = records.size(), counts, next](bool ok, const QString& e) {
                                 // A failed class stops the chain; the classes still left are not
                                 // attempted.
                                 if (!ok) return ctx.fail(QStringLiteral("backend push: %1: %2").arg(cls, e));
                                 // The count recorded is the number of records sent, captured as n
                                 // before the call.
                                 counts->insert(cls, qint64(n));
                                 (*next)();
                             });
    };
    (*next)();
}

void backendCommand(CliContext& ctx, const QStringList& args)
{
    // push receives the whole argument list, its own name included, so its checks start at index
    // 1.
    if (args.value(0) == QLatin1String("push")) return pushCommand(ctx, args);
    const QString usage = QStringLiteral(
        "usage: backend query CLASS [--equal FIELD VALUE]... [--near LAT LON MILES] [--field GEOFIELD] [--limit N]");
    // The class name must come as the second argument.
    if (args.value(0) != QLatin1String("query") || args.size() < 2) {
        ctx.usage(usage);
        return;
    }
    // Another class would be an empty answer that looks like a good one.
    if (!operatorClasses().contains(args[1])) {
        ctx.usage(QStringLiteral("class '%1' is not one the store keeps (%2)")
                      .arg(args[1], operatorClasses().join(QStringLiteral(", "))));
        return;
    }
    BackendQuery q;
    q.className = args[1];
    QString geoField = keys::kGeoPoint;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option without enough values after it falls through to the unexpected-argument
        // branch.
        if (a == QLatin1String("--equal") && i + 2 < args.size()) {
            bool ok = false;
            // --equal may repeat; each pair adds one more equality condition to the query.
            q.equalTo.append({args[i + 1], parseJsonArgument(args[i + 2], &ok)});
            i += 2;
        } else if (a == QLatin1String("--near") && i + 3 < args.size()) {
            const auto lat = ctx.number(QStringLiteral("latitude"), args[i + 1], -90, 90);
            // Each later number is read only if the earlier ones were valid; a failed number ends
            // the command here with no message of its own.
            const auto lon = lat ? ctx.number(QStringLiteral("longitude"), args[i + 2], -180, 180) : std::nullopt;
            const auto miles = lon ? ctx.number(QStringLiteral("radius"), args[i + 3], 0, 12500) : std::nullopt;
            if (!miles) return;
            q.near = BackendQuery::Near{QString(), GeoPoint{*lat, *lon}, *miles};
            i += 3;
        } else if (a == QLatin1String("--field") && i + 1 < args.size()) {
            geoField = args[++i];
        } else if (a == QLatin1String("--limit") && i + 1 < args.size()) {
            bool ok = false;
            // A non-number, 0, or anything above maximumLimit is refused.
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
    // The geo field is applied only after every option has been read, so --field may come before
    // or after --near.
    if (q.near) q.near->field = geoField;

    // The store the settings name.
    if (!ctx.platform.openBackend()) {
        // The error text is read from the embedded backend in every case.
        ctx.fail(QStringLiteral("backend: %1").arg(ctx.platform.embeddedBackend().lastError()));
        return;
    }
    // No context object is passed; the callback prints each record as a JSON object, in the order
    // the store returns them.
    ctx.platform.backend().query(q, nullptr, [&ctx](const QList<Record>& records, const QString& error) {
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
    // The usage text has two lines, one for each subcommand.
    commands[QStringLiteral("backend")] = {
        QStringLiteral("backend query CLASS [--equal FIELD VALUE]... [--near LAT LON MILES] [--field F] [--limit N]\n"
                       "  backend push --master-key KEY"),
        backendCommand};
}

} // namespace tw
