/*
 * The `offshore` command checks an offshore zone code. It hands an OffshoreText screen a FixedZone
 * delegate that serves the code as its synop, then starts the screen. On the loaded signal it
 * reports the title, request, text, age, offline flag, failure and source, with status 0 or 1.
 */
#include "Cli.h"
#include "offshore/OffshoreText.h"
#include "platform/Platform.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace tw {

namespace {

// A minimal delegate: zone is always empty and its setter does nothing, while synop holds the code
// and can be overwritten by the screen.
struct FixedZone : OffshoreTextDelegate {
    QString code;
    QString zone() const override { return {}; }
    void setZone(const QString&) override {}
    QString synop() const override { return code; }
    void setSynop(const QString& s) override { code = s; }
};

void offshoreCommand(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 1 || args[0].isEmpty()) {
        ctx.usage(QStringLiteral("offshore takes one zone CODE"));
        return;
    }
    // A code of one of the offshore families, in capitals or in small
    // letters as the catalogue keeps them; any other has no folder on the
    // server and would be asked for at a path that cannot exist.
    static const QRegularExpression zoneCode(
        QStringLiteral("^(?:(?:AMZ|ANZ|GMZ|PZZ|HIZ|PHZ|PKZ|PMZ)|(?:amz|anz|gmz|pzz|hiz|phz|pkz|pmz))[0-9]{3}$"));
    // The prefix must be all capitals or all small letters; a mixed form such as Anz800 is
    // refused.
    if (!zoneCode.match(args[0]).hasMatch()) {
        ctx.usage(QStringLiteral("zone '%1' is not an offshore zone code (like ANZ800 or pzz815)").arg(args[0]));
        return;
    }
    // The delegate is on the heap so it outlives this function; the loaded handler deletes it
    // after reporting.
    auto* zone = new FixedZone;
    zone->code = args[0];
    auto* screen = new OffshoreText(ctx.platform, &ctx.platform);
    screen->delegate = zone;
    // The connection is made before viewDidLoad, so a loaded signal emitted during loading is
    // still caught.
    QObject::connect(screen, &OffshoreText::loaded, screen, [&ctx, screen, zone](bool ok) {
        QJsonObject out{{"success", ok},
                        {"title", screen->title()},
                        {"request", firstRequest(ctx.platform)},
                        {"text", screen->text()},
                        {"age", screen->age()},
                        {"offline", screen->offline()},
                        {"failure", failureName(screen->lastFailure())},
                        {"failureText", screen->failure()}};
        insertSource(out, ctx.platform, ok, screen->keptFrom());
        ctx.finish(out, ok ? 0 : 1,
                   QStringLiteral("no offshore forecast for '%1': %2").arg(screen->title(), screen->failure()));
        delete zone;
    });
    // Starts the load; the run continues in the loaded handler.
    screen->viewDidLoad();
}

} // namespace

void addOffshoreCommands(std::map<QString, CommandInfo>& commands)
{
    commands[QStringLiteral("offshore")] = {QStringLiteral("offshore CODE"), offshoreCommand};
}

} // namespace tw
