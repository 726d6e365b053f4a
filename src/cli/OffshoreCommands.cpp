#include "Cli.h"
#include "offshore/OffshoreText.h"
#include "platform/Platform.h"

#include <QJsonObject>

namespace tw {

namespace {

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
    auto* zone = new FixedZone;
    zone->code = args[0];
    auto* screen = new OffshoreText(ctx.platform, &ctx.platform);
    screen->delegate = zone;
    QObject::connect(screen, &OffshoreText::loaded, screen, [&ctx, screen, zone](bool ok) {
        ctx.finish(QJsonObject{{"success", ok},
                               {"title", screen->title()},
                               {"request", firstRequest(ctx.platform)},
                               {"text", screen->text()},
                               {"age", screen->age()},
                               {"offline", screen->offline()},
                               {"failure", failureName(screen->lastFailure())},
                               {"failureText", screen->failure()}},
                   ok ? 0 : 1,
                   QStringLiteral("no offshore forecast for '%1': %2").arg(screen->title(), screen->failure()));
        delete zone;
    });
    screen->viewDidLoad();
}

} // namespace

void addOffshoreCommands(std::map<QString, CommandInfo>& commands)
{
    commands[QStringLiteral("offshore")] = {QStringLiteral("offshore CODE"), offshoreCommand};
}

} // namespace tw
