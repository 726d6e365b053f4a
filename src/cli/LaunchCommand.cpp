/*
 * The `launch` command creates an AppDelegate owned by the platform and runs its finish-launching
 * step. When the delegate signals launchedChanged, it reports the launch count and prompt launch
 * count under their stored key names.
 */
#include "Cli.h"
#include "app/AppDelegate.h"
#include "platform/Platform.h"
#include "platform/StoredKeys.h"

#include <QJsonObject>

namespace tw {

namespace {

void launchCommand(CliContext& ctx, const QStringList& args)
{
    if (!args.isEmpty()) {
        ctx.usage(QStringLiteral("launch takes no arguments"));
        return;
    }
    auto* delegate = new AppDelegate(ctx.platform, &ctx.platform);
    // The connection is made before didFinishLaunching, so a signal emitted during that call is
    // still caught.
    QObject::connect(delegate, &AppDelegate::launchedChanged, delegate, [&ctx, delegate] {
        ctx.finish(QJsonObject{{keys::kLaunchCount, delegate->launchCount()},
                               {keys::kPromptLaunchCount, delegate->promptLaunchCount()}},
                   0);
    });
    delegate->didFinishLaunching();
}

} // namespace

void addLaunchCommand(std::map<QString, CommandInfo>& commands)
{
    commands[QStringLiteral("launch")] = {QStringLiteral("launch"), launchCommand};
}

} // namespace tw
