/*
 * Builds the platform's services in a fixed order. The settings come first, from the file and then
 * the environment, followed by the clock, then the data directory and the stores and clients made
 * in it. The services that only need these come last. An unusable setting or instant ends creation
 * with an error text. Most services are Qt children of the platform and the rest sit in unique
 * pointers; the HTTP client and the notifier can be swapped later.
 */
#include "Platform.h"

#include "AlertPresenter.h"
#include "AnswerCache.h"
#include "ColourScheme.h"
#include "Device.h"
#include "EmbeddedBackend.h"
#include "HttpClient.h"
#include "Notifier.h"
#include "Openers.h"
#include "RemoteBackend.h"
#include "Scheduler.h"
#include "UnitChoices.h"
#include "UserDefaults.h"
#include "platform/Version.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace tw {

std::optional<QString> PlatformOptions::parse(QStringList* args, PlatformOptions* out)
{
    // Environment values are read first, so any matching argument read later overwrites them;
    // TIDEWREN_OFFLINE counts only when it is exactly "1".
    const auto env = QProcessEnvironment::systemEnvironment();
    out->settingsFile = env.value(QStringLiteral("TIDEWREN_SETTINGS"));
    out->dataDir = env.value(QStringLiteral("TIDEWREN_DATA_DIR"));
    out->now = env.value(QStringLiteral("TIDEWREN_NOW"));
    out->offline = env.value(QStringLiteral("TIDEWREN_OFFLINE")) == QLatin1String("1");
    QStringList rest;
    for (qsizetype i = 0; i < args->size(); ++i) {
        const QString& a = args->at(i);
        if (a == QLatin1String("--offline")) {
            out->offline = true;
            continue;
        }
        QString* target = nullptr;
        if (a == QLatin1String("--settings"))
            target = &out->settingsFile;
        else if (a == QLatin1String("--data-dir"))
            target = &out->dataDir;
        else if (a == QLatin1String("--now"))
            target = &out->now;
        // Unknown arguments, the program name among them, are kept in their order for the caller.
        if (!target) {
            rest << a;
            continue;
        }
        // A valued option given as the last argument is an error, and args is then left unchanged.
        // The next argument is taken whatever it looks like, so "--now --offline" sets now to
        // "--offline".
        if (i + 1 >= args->size()) return QStringLiteral("%1 needs a value").arg(a);
        *target = args->at(++i);
    }
    *args = rest;
    return std::nullopt;
}

std::unique_ptr<Platform> Platform::create(const PlatformOptions& options, Openers* openers, QString* error)
{
    std::unique_ptr<Platform> p(new Platform);
    // The openers become a child first, so even an early null return deletes them with the
    // platform; the caller must not delete them after this call.
    openers->setParent(p.get());
    p->m_openers = openers;
    if (!options.settingsFile.isEmpty()) {
        if (auto problem = Settings::loadFile(options.settingsFile, &p->m_settings)) {
            *error = *problem;
            return nullptr;
        }
    }
    // The environment is applied after the file, so its values win over the file's.
    p->m_settings.applyEnvironment();
    if (auto problem = Settings::servicePrefixProblem(p->m_settings.servicePrefix)) {
        *error = QStringLiteral("TIDEWREN_SERVICE_PREFIX: %1").arg(*problem);
        return nullptr;
    }
    if (options.servicePrefix) p->m_settings.servicePrefix = *options.servicePrefix;

    // The clock must exist before useAnswerCache(), whose date function reads it.
    p->m_clock = std::make_unique<Clock>();
    if (!options.now.isEmpty()) {
        const QDateTime now = Clock::parseInstant(options.now);
        if (!now.isValid()) {
            *error = QStringLiteral("--now / TIDEWREN_NOW: '%1' is not an ISO 8601 instant").arg(options.now);
            return nullptr;
        }
        p->m_clock->setFixedNow(now);
    }

    p->m_dataDir = options.dataDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                                   QStringLiteral("/tidewren")
                                             : options.dataDir;
    // The directory must exist before the stores and caches put files in it.
    QDir().mkpath(p->m_dataDir);
    p->m_defaults = std::make_unique<FileUserDefaults>(p->m_dataDir + QStringLiteral("/defaults.json"));
    p->m_backend = new EmbeddedBackend(p->m_dataDir + QStringLiteral("/backend.sqlite"), {}, p.get());
    if (!options.checkStoreEveryOpen) p->m_backend->setDamageCheck(EmbeddedBackend::DamageCheck::AfterUncleanClose);
    p->m_answers = std::make_unique<AnswerCache>(p->m_dataDir + QStringLiteral("/answers"));
    p->m_http = new NetworkHttpClient(p->m_settings, p.get());
    p->useAnswerCache(*p->m_http, p->m_answers.get(), options.offline);
    // The embedded store is always made; a remote one is added only for the "parse" backend, and
    // backend() then prefers it.
    if (p->m_settings.backend == QLatin1String("parse"))
        p->m_remote = new RemoteBackend(p->m_settings, *p->m_http, p->m_dataDir, p.get());
    p->m_alerts = new AlertQueue(p.get());
    // A link the system could not open went to the clipboard: say so.
    QObject::connect(openers, &Openers::couldNotOpen, p->m_alerts, [alerts = p->m_alerts](const QUrl& url) {
        alerts->show(Alert{QString::fromUtf8(Openers::kNoBrowserTitle),
                           Openers::noBrowserMessage(url),
                           {QStringLiteral("OK")},
                           0,
                           {}});
    });
    p->m_scheduler = new Scheduler(p.get());
    p->m_device = new Device(p.get());
    p->m_units = new UnitChoices(*p->m_defaults, p.get());
    p->m_colourScheme = new ColourScheme(*p->m_defaults, p.get());
    p->m_notifier = new DesktopNotifier(QStringLiteral("Tidewren"), QString::fromUtf8(kTidewrenAppId), p.get());
    return p;
}

// Defined here, where the owned types are complete, so the unique pointers can delete them.
Platform::~Platform() = default;

void Platform::useAnswerCache(HttpClient& client, AnswerCache* cache, bool offline) const
{
    // The client gets a raw pointer to the clock, which the platform owns for its whole lifetime.
    client.setAnswerCache(cache, [clock = m_clock.get()] { return clock->now(); });
    client.setOffline(offline);
}

Backend& Platform::backend() const
{
    if (m_remote) return *m_remote;
    return *m_backend;
}

bool Platform::openBackend()
{
    if (m_remote) {
        m_remote->open();
        // The remote store's open gives no result, so this branch always reports success.
        return true;
    }
    return m_backend->open();
}

} // namespace tw

namespace tw {

void Platform::setNotifier(Notifier* notifier)
{
    notifier->setParent(this);
    delete m_notifier;
    m_notifier = notifier;
}

void Platform::setHttpClient(HttpClient* client)
{
    client->setParent(this);
    // The new client takes over the old one's cache and offline setting before the old one is
    // deleted.
    if (m_http) useAnswerCache(*client, m_http->answerCache(), m_http->offline());
    delete m_http;
    m_http = client;
}

} // namespace tw
