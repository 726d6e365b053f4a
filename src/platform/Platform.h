#pragma once

#include "ServiceBases.h"
#include "Settings.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace tw {

class UserDefaults;
class EmbeddedBackend;
class RemoteBackend;
class Backend;
class HttpClient;
class AlertQueue;
class Scheduler;
class Clock;
class Openers;
class ColourScheme;
class Device;
class AnswerCache;
class UnitChoices;
class Notifier;

// How a front end asked to be set up: command-line options over environment
// variables over built-in defaults.
struct PlatformOptions {
    QString settingsFile;                 // --settings / TIDEWREN_SETTINGS
    QString dataDir;                      // --data-dir / TIDEWREN_DATA_DIR
    QString now;                          // --now / TIDEWREN_NOW
    std::optional<QString> servicePrefix; // overrides the settings and TIDEWREN_SERVICE_PREFIX
    bool offline = false;                 // --offline / TIDEWREN_OFFLINE=1: nothing goes out
    // The embedded store is read whole for damage at every open (once a
    // start of the application); false: only after a process left it open.
    bool checkStoreEveryOpen = true;

    // Takes the common options out of `args` (program name first) and fills
    // the rest from the environment. Returns an error message on a bad option.
    [[nodiscard]] static std::optional<QString> parse(QStringList* args, PlatformOptions* out);
};

// Every platform service, made once by a front end and handed down.
class Platform : public QObject {
    Q_OBJECT
public:
    // `openers` is the front end's (desktop or recording); the platform owns it.
    // Returns null and sets *error when the settings or the clock are unusable.
    static std::unique_ptr<Platform> create(const PlatformOptions& options, Openers* openers, QString* error);
    ~Platform() override;

    [[nodiscard]] const Settings& settings() const { return m_settings; }
    [[nodiscard]] QString dataDir() const { return m_dataDir; }
    [[nodiscard]] UserDefaults& defaults() const { return *m_defaults; }
    [[nodiscard]] EmbeddedBackend& embeddedBackend() const { return *m_backend; }
    // The store the settings name: the embedded one, or the hosted one.
    [[nodiscard]] Backend& backend() const;
    [[nodiscard]] RemoteBackend* remoteBackend() const { return m_remote; }
    // Opens the store the settings name; false when the embedded one cannot.
    bool openBackend();
    [[nodiscard]] HttpClient& http() const { return *m_http; }
    [[nodiscard]] AlertQueue& alerts() const { return *m_alerts; }
    [[nodiscard]] Scheduler& scheduler() const { return *m_scheduler; }
    [[nodiscard]] Clock& clock() const { return *m_clock; }
    [[nodiscard]] Openers& openers() const { return *m_openers; }
    [[nodiscard]] Device& device() const { return *m_device; }
    // The units the screens show, as the user chose them.
    [[nodiscard]] UnitChoices& units() const { return *m_units; }
    [[nodiscard]] ColourScheme& colourScheme() const { return *m_colourScheme; }
    // Notices outside the window: the desktop's notification service.
    [[nodiscard]] Notifier& notifier() const { return *m_notifier; }
    // Replaces it (tests record instead); takes ownership.
    void setNotifier(Notifier* notifier);

    // Which place of each moved service answered last.
    [[nodiscard]] ServiceBases& bases() const { return m_bases; }

    // The last good answers of the services, kept in the data directory.
    [[nodiscard]] AnswerCache& answers() const { return *m_answers; }

    // Replaces the HTTP client (tests answer from a table); takes ownership.
    // It keeps answers in the same cache.
    void setHttpClient(HttpClient* client);

private:
    Platform() = default;
    // The client keeps answers in `cache`, dated by the platform's clock.
    void useAnswerCache(HttpClient& client, AnswerCache* cache, bool offline) const;

    Settings m_settings;
    QString m_dataDir;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<AnswerCache> m_answers;
    EmbeddedBackend* m_backend = nullptr;
    RemoteBackend* m_remote = nullptr;
    HttpClient* m_http = nullptr;
    AlertQueue* m_alerts = nullptr;
    Scheduler* m_scheduler = nullptr;
    std::unique_ptr<Clock> m_clock;
    Openers* m_openers = nullptr;
    Device* m_device = nullptr;
    UnitChoices* m_units = nullptr;
    ColourScheme* m_colourScheme = nullptr;
    Notifier* m_notifier = nullptr;
    mutable ServiceBases m_bases;
};

} // namespace tw
