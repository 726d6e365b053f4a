/*
 * Provides two commands. `defaults` lists, reads, writes and removes entries of the platform's
 * user-defaults store. `installation` reads or writes one value of the backend's installation
 * record. Each subcommand accepts only its exact argument count; any other shape ends with the
 * usage line. A store write is synchronized before the result is reported. An installation write
 * is reported only from the callback of its background save, so that run stays in the event loop
 * until the save answers.
 */
#include "Cli.h"
#include "platform/Backend.h"
#include "platform/EmbeddedBackend.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonObject>
#include <climits>

namespace tw {

namespace {

QJsonObject describe(const UserDefaults& d, const QString& key)
{
    // The type comes from the store even for an absent key; only the value turns null when the key
    // is missing.
    return QJsonObject{{QStringLiteral("key"), key},
                       {QStringLiteral("type"), UserDefaults::typeName(d.type(key))},
                       {QStringLiteral("value"),
                        d.contains(key) ? QJsonValue::fromVariant(d.value(key)) : QJsonValue(QJsonValue::Null)}};
}

QJsonValue tableToJson(const QVariant& v)
{
    // The QString check stops a plain string from being reported as a table even when QVariant
    // offers a conversion. A list of string lists becomes nested arrays, such as
    // [["a","b"],["c"]].
    if (v.canConvert<QList<QStringList>>() && v.typeId() != QMetaType::QString) {
        QJsonArray rows;
        for (const QStringList& row : v.value<QList<QStringList>>()) rows.append(QJsonArray::fromStringList(row));
        return rows;
    }
    return QJsonValue::fromVariant(v);
}

void defaultsCommand(CliContext& ctx, const QStringList& args)
{
    UserDefaults& d = ctx.platform.defaults();
    const QString sub = args.value(0);
    if (sub == QLatin1String("list") && args.size() == 1) {
        QJsonObject out;
        for (const QString& key : d.keys()) {
            QJsonObject e = describe(d, key);
            // The key is already the name in the outer object, so it is dropped from each entry.
            e.remove(QStringLiteral("key"));
            e.insert(QStringLiteral("value"), tableToJson(d.value(key)));
            out.insert(key, e);
        }
        ctx.finish(out, 0);
    } else if (sub == QLatin1String("get") && args.size() == 2) {
        QJsonObject out = describe(d, args[1]);
        // The value is re-rendered only when present, so a missing key keeps describe's null.
        if (d.contains(args[1])) out.insert(QStringLiteral("value"), tableToJson(d.value(args[1])));
        ctx.finish(out, 0);
    } else if (sub == QLatin1String("set") && args.size() == 3) {
        bool ok = false;
        const QVariant v = parseJsonArgument(args[2], &ok);
        // The store can refuse a well-formed value. Setting ok to false routes any refusal that
        // has no specific message to the general usage error below.
        if (ok && !d.setVariant(args[1], v)) {
            ok = false;
            // Say why a number is refused: it does not fit its type.
            if (v.typeId() == QMetaType::Double) {
                ctx.usage(QStringLiteral("value '%1' does not fit a single-precision number").arg(args[2]));
                return;
            }
            // parseJsonArgument returns qlonglong only for whole numbers beyond int, such as
            // 5000000000, so this refusal means the value is out of int range.
            if (v.typeId() == QMetaType::LongLong) {
                ctx.usage(QStringLiteral("value '%1' is outside the integer range %2..%3")
                              .arg(args[2])
                              .arg(INT_MIN)
                              .arg(INT_MAX));
                return;
            }
        }
        if (!ok) {
            ctx.usage(QStringLiteral("value '%1' is not a boolean, a number, a string or a list of lists of strings")
                          .arg(args[2]));
            return;
        }
        // The value is written to the store before reporting; a failed write ends with status 1
        // and no JSON result.
        if (!d.synchronize()) {
            ctx.fail(QStringLiteral("defaults set: the store could not be written"));
            return;
        }
        // The value is read back from the store, so the output shows what was kept rather than
        // what was typed.
        QJsonObject out = describe(d, args[1]);
        out.insert(QStringLiteral("value"), tableToJson(d.value(args[1])));
        ctx.finish(out, 0);
    } else if (sub == QLatin1String("remove") && args.size() == 2) {
        d.remove(args[1]);
        const bool ok = d.synchronize();
        // Removing a missing key still succeeds. The reported value is null after removal, and the
        // status is 1 only when the write fails.
        ctx.finish(describe(d, args[1]), ok ? 0 : 1);
    } else {
        ctx.usage(QStringLiteral("defaults takes get KEY | set KEY JSON-VALUE | remove KEY | list"));
    }
}

void installationCommand(CliContext& ctx, const QStringList& args)
{
    const QString sub = args.value(0);
    const bool get = sub == QLatin1String("get") && args.size() == 2;
    const bool set = sub == QLatin1String("set") && args.size() == 3;
    if (!get && !set) {
        ctx.usage(QStringLiteral("installation takes get KEY | set KEY JSON-VALUE"));
        return;
    }
    // Starts true so the get path, which parses nothing, passes the check below.
    bool ok = true;
    const QVariant v = set ? parseJsonArgument(args[2], &ok) : QVariant();
    // Only text that starts with '[' or '{' and fails to parse is refused; a bare word is saved as
    // a string.
    if (!ok) {
        ctx.usage(QStringLiteral("installation set: the value is not valid JSON"));
        return;
    }
    // The record of the store the settings name: the embedded one, or the
    // hosted one, which keeps it on disk and saves it on the server.
    if (!ctx.platform.openBackend()) {
        ctx.fail(QStringLiteral("backend: %1").arg(ctx.platform.embeddedBackend().lastError()));
        return;
    }
    Backend& backend = ctx.platform.backend();
    if (get) {
        // An invalid QVariant, meaning no stored value, is reported as null.
        const QVariant value = backend.installationValue(args[1]);
        ctx.finish(QJsonObject{{QStringLiteral("key"), args[1]},
                               {QStringLiteral("value"),
                                value.isValid() ? QJsonValue::fromVariant(value) : QJsonValue(QJsonValue::Null)}},
                   0);
        return;
    }
    // The value is set in the record first; the background save then writes it and calls back.
    backend.setInstallationValue(args[1], v);
    // ctx is captured by reference and must outlive the save. key and v are copied because args
    // and the local are gone by the time the callback runs.
    backend.saveInstallationInBackground([&ctx, key = args[1], v](bool saved, const QString& error) {
        if (!saved) {
            ctx.fail(QStringLiteral("installation set: %1").arg(error));
            return;
        }
        // Reports the parsed value itself, not a value read back from the backend.
        ctx.finish(QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("value"), QJsonValue::fromVariant(v)}}, 0);
    });
}

} // namespace

void addDefaultsCommands(std::map<QString, CommandInfo>& commands)
{
    commands[QStringLiteral("defaults")] = {QStringLiteral("defaults get KEY | set KEY JSON-VALUE | remove KEY | list"),
                                            defaultsCommand};
    commands[QStringLiteral("installation")] = {QStringLiteral("installation get KEY | set KEY JSON-VALUE"),
                                                installationCommand};
}

} // namespace tw
