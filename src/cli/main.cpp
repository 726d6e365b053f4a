/*
 * Entry point of the command-line tool. It builds a table of commands from each area's
 * registration function, then strips the common options and any --units flags from the arguments.
 * Help, version and usage errors are answered before any platform exists. It then creates the
 * platform with the full store check off, sends alerts and opened links to stderr, and applies the
 * units choice to a CliContext. The named command runs from the Qt event loop, and the exit code
 * comes from the context if the command finished, otherwise from the loop.
 */
#include "Cli.h"
#include "platform/AlertPresenter.h"
#include "platform/Openers.h"
#include "platform/Platform.h"
#include "platform/UnitChoices.h"
#include "platform/Version.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {

// Writes the common synopsis, then one line per registered command. The map keeps those lines
// sorted by command name. Help sends this to stdout.
void printUsage(const std::map<QString, tw::CommandInfo>& commands, FILE* to)
{
    std::fprintf(to, "usage: tidewren-cli [--settings FILE] [--data-dir DIR] [--now ISO] [--offline] [--units UNITS] "
                     "COMMAND ...\n");
    std::fprintf(to, "       tidewren-cli --version\n");
    std::fprintf(to, "commands:\n");
    for (const auto& [name, info] : commands) std::fprintf(to, "  %s\n", qPrintable(info.synopsis));
    std::fprintf(to, "Prints one JSON value on stdout; exit 0 success, 1 failure, 2 usage or settings error.\n");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tidewren"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kTidewrenVersion));

    // Keyed by the name that the first remaining argument must match.
    std::map<QString, tw::CommandInfo> commands;
    tw::addDefaultsCommands(commands);
    tw::addBackendCommands(commands);
    tw::addLaunchCommand(commands);
    tw::addForecastCommands(commands);
    tw::addTideCommands(commands);
    tw::addBuoyCommands(commands);
    tw::addMapCommands(commands);
    tw::addOffshoreCommands(commands);
    tw::addScreenCommands(commands);
    tw::addServicesCommand(commands);
    tw::addAlertCommands(commands);

    QStringList args = QCoreApplication::arguments();
    // Drops the program path, so args holds only what was typed.
    args.removeFirst();
    tw::PlatformOptions options;
    // parse works on args in place and returns a problem text for a bad option. Settings and usage
    // errors exit with 2.
    if (auto problem = tw::PlatformOptions::parse(&args, &options)) {
        std::fprintf(stderr, "error: %s\n", qPrintable(*problem));
        return 2;
    }
    // --units UNITS: the observations also in these units (taken from
    // anywhere in the line, like the common options).
    std::optional<QString> unitsText;
    // Each occurrence is removed with its value, so the last one wins. The --i revisits the index
    // that now holds the next argument: [--units, X, tide] becomes [tide] and the loop goes on at
    // index 0.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] != QLatin1String("--units")) continue;
        // A trailing --units with nothing after it is a usage error.
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "error: --units needs a value\n");
            return 2;
        }
        unitsText = args[i + 1];
        args.remove(i, 2);
        --i;
    }
    // Help and version count only as the first word left after the options are gone, so "--offline
    // --help" still prints help.
    if (!args.isEmpty() && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h") ||
                            args.first() == QLatin1String("help"))) {
        printUsage(commands, stdout);
        return 0;
    }
    if (!args.isEmpty() && args.first() == QLatin1String("--version")) {
        std::printf("tidewren-cli %s\n", kTidewrenVersion);
        return 0;
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "error: no command given (tidewren-cli --help lists them)\n");
        return 2;
    }
    // The name is checked before Platform::create, so a mistyped command opens no store.
    if (!commands.count(args.first())) {
        std::fprintf(stderr, "error: unknown command '%s' (tidewren-cli --help lists them)\n",
                     tw::oneLine(args.first()).constData());
        return 2;
    }
    // A command is no start of the application: reading the whole store for
    // damage, which takes time in proportion to its size, is left to the
    // application's start, unless a process left the store open.
    options.checkStoreEveryOpen = false;
    auto* openers = new tw::RecordingOpeners;
    QString error;
    auto platform = tw::Platform::create(options, openers, &error);
    if (!platform) {
        std::fprintf(stderr, "error: %s\n", qPrintable(error));
        return 2;
    }
    // Alerts and links have no screen here: they are reported on stderr, one
    // line each.
    QObject::connect(&platform->alerts(), &tw::AlertQueue::alertShown, [](const QString& title, const QString&) {
        std::fprintf(stderr, "alert: %s\n", tw::oneLine(title).constData());
    });
    QObject::connect(openers, &tw::RecordingOpeners::didOpen,
                     [](const QUrl& url) { std::fprintf(stderr, "open: %s\n", url.toEncoded().constData()); });

    tw::CliContext ctx(*platform);
    if (unitsText) {
        // Quantities the flag does not name keep the stored choice.
        QString problem;
        // A null result means the text was rejected, and problem says why.
        ctx.units = tw::units::parseChoice(*unitsText, platform->units().stored(), &problem);
        if (!ctx.units) {
            std::fprintf(stderr, "error: --units: %s\n", tw::oneLine(problem).constData());
            return 2;
        }
        platform->units().setRunChoice(ctx.units);
    }
    // The name is taken off, so the command sees only its own arguments.
    const QString name = args.takeFirst();
    // A zero timer starts the command inside exec, so any asynchronous work it begins can deliver
    // results. The captured references stay valid because main returns only after exec does.
    QTimer::singleShot(0, [&] { commands.at(name).run(ctx, args); });
    const int status = QCoreApplication::exec();
    // A command that reported completion through ctx sets the exit code; otherwise the event
    // loop's code is returned.
    return ctx.finished() ? ctx.status() : status;
}
